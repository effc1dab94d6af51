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

}  // namespace velk::spec
