#include "client/gateway_admin/model_ref.hpp"

#include "client/gateway_admin/gateway_value_codecs.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::client {
namespace {

const record::RecordSpec& model_ref_record() {
  using namespace velk::record;
  static const RecordSpec spec("ModelRef", Unknown::Refuse,
                               {
                                   required<&ModelRef::deployment, spec::IdentifierTextCodec>("deployment"),
                                   required<&ModelRef::model, ModelIdentifierCodec>("model"),
                               });
  return spec;
}

}  // namespace

Json model_ref_to_json_value(const ModelRef& ref) {
  Json object = Json::object();
  object["deployment"] = ref.deployment;
  object["model"] = ref.model;
  return object;
}

}  // namespace velk::client

namespace velk::record {

client::ModelRef Codec<client::ModelRef>::read(Source& source) {
  const RecordSpec& spec = client::model_ref_record();
  client::ModelRef ref;
  read_record(source, spec, &ref, spec.label);
  return ref;
}

void Codec<client::ModelRef>::write(Sink& sink, const client::ModelRef& ref) {
  sink.json(client::model_ref_to_json_value(ref));
}

}  // namespace velk::record
