#include "client/registry/python_card_envelope.hpp"

#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<PythonCardEnvelope>) {
  using namespace record;
  static const RecordSpec spec("PythonCardEnvelope", Unknown::Ignore,
                               {
                                   required<&PythonCardEnvelope::api_version>("apiVersion"),
                                   required<&PythonCardEnvelope::kind>("kind"),
                                   required<&PythonCardEnvelope::metadata>("metadata"),
                                   required<&PythonCardEnvelope::spec, Codec<Json>>("spec"),
                               });
  return spec;
}

PythonCardEnvelope read_python_card_envelope_json(std::string_view text) {
  return record::read_from_text<PythonCardEnvelope>(text);
}

}  // namespace velk::client
