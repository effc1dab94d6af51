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

const record::RecordSpec& describe(record::Tag<FieldSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("FieldSpec", Unknown::Ignore,
                               {
                                   required<&FieldSpec::name, ShortNameCodec>("name"),
                                   required<&FieldSpec::dtype>("dtype"),
                                   defaulted_unless_empty<&FieldSpec::shape>("shape"),
                                   defaulted<&FieldSpec::nullable>("nullable"),
                                   defaulted_unless_empty<&FieldSpec::extra>("extra"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ModelSignature>) {
  using namespace velk::record;
  static const RecordSpec spec("ModelSignature", Unknown::Ignore,
                               {
                                   required<&ModelSignature::inputs>("inputs"),
                                   required<&ModelSignature::outputs>("outputs"),
                               });
  return spec;
}

}  // namespace velk::spec
