#include "spec/model_data/field_spec.hpp"

namespace velk::spec {

const record::UnionSpec& describe(record::Tag<Dim>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<Dim>::adjacently_tagged("Dim", "kind", "value", Unknown::Ignore)
                                    .tag_read_as(AdjacentTag::NameInObjectForm)
                                    .variant<std::int64_t>("Fixed")
                                    .variant<std::optional<std::string>>("Dynamic");
  return spec;
}

std::vector<FieldSpec> read_field_specs(const Json& value) {
  return record::read_from_value<std::vector<FieldSpec>>(value);
}

TextMap read_text_map(const Json& value) { return record::read_from_value<TextMap>(value); }

}  // namespace velk::spec
