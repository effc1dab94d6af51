#include "client/gateway_admin/fallback_policy_records.hpp"

#include "client/gateway_admin/gateway_capability.hpp"
#include "client/gateway_admin/gateway_value_codecs.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<OperationScope>) {
  using namespace velk::record;
  static const RecordSpec spec("OperationScope", Unknown::Refuse, {required<&OperationScope::operation>("operation")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ModelScope>) {
  using namespace velk::record;
  static const RecordSpec spec("ModelScope", Unknown::Refuse, {required<&ModelScope::model>("model")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<FallbackScope>) {
  using namespace velk::record;
  static const UnionSpec spec = [] {
    UnionSpec scope = UnionDecl<FallbackScope>::externally_tagged("FallbackScope")
                          .unit_variant<GlobalScope>("global", "Global")
                          .struct_variant<OperationScope>("operation", "Operation")
                          .struct_variant<ModelScope>("model", "Model");
    read_variant_object_only_from_values<FallbackScope, OperationScope>(scope, 1);
    read_variant_object_only_from_values<FallbackScope, ModelScope>(scope, 2);
    return scope;
  }();
  return spec;
}

const record::RecordSpec& describe(record::Tag<FallbackRule>) {
  using namespace velk::record;
  static const RecordSpec spec("FallbackRule", Unknown::Refuse,
                               {
                                   required<&FallbackRule::scope>("scope"),
                                   required<&FallbackRule::candidates>("candidates"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayFallbackPolicy>) {
  using namespace velk::record;
  static const RecordSpec spec("GatewayFallbackPolicy", Unknown::Refuse,
                               {required<&GatewayFallbackPolicy::rules>("rules")});
  return spec;
}

GatewayFallbackPolicy read_fallback_policy_json(std::string_view text) {
  return record::read_from_text<GatewayFallbackPolicy>(text);
}

GatewayFallbackPolicy fallback_policy_from_json_value(const Json& value) {
  return record::read_from_value<GatewayFallbackPolicy>(value);
}

std::string write_fallback_policy_json(const GatewayFallbackPolicy& policy) { return record::write_text(policy); }

Json fallback_policy_to_json_value(const GatewayFallbackPolicy& policy) { return record::write_value(policy); }

}  // namespace velk::client
