#include "spec/agent/execution_route.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<NativeRoute>) {
  static const record::RecordSpec spec("NativeRoute", record::Unknown::Refuse, {});
  return spec;
}

const record::RecordSpec& describe(record::Tag<VelkGatewayRoute>) {
  using namespace record;
  static const RecordSpec spec("VelkGatewayRoute", Unknown::Refuse,
                               {required<&VelkGatewayRoute::deployment, IdentifierTextCodec>("deployment")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<ExecutionRoute>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<ExecutionRoute>::internally_tagged("ExecutionRoute", "kind")
                                    .struct_variant<NativeRoute>("native", "Native")
                                    .struct_variant<VelkGatewayRoute>("velk_gateway", "VelkGateway");
  return spec;
}

}  // namespace velk::spec
