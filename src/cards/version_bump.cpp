#include "cards/version_bump.hpp"

namespace velk::cards {

VersionBump VersionBumpCodec::read(record::Source& source) {
  if (source.form() != record::Form::Parsed) return record::Codec<VersionBump>::read(source);
  const Json value = source.take_json();
  if (value.is_object() && value.size() == 1 && value.begin().value().is_array()) {
    const std::string& name = value.begin().key();
    if (name == "pre" || name == "build" || name == "pre_build") {
      throw ReadError(record::invalid_type(record::kFoundSequence, "struct variant"));
    }
  }
  return record::read_from_value<VersionBump>(value, source.flavour());
}

const record::RecordSpec& describe(record::Tag<PreBump>) {
  using namespace velk::record;
  static const RecordSpec spec("Pre", Unknown::Ignore, {required<&PreBump::identifier>("identifier")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BuildBump>) {
  using namespace velk::record;
  static const RecordSpec spec("Build", Unknown::Ignore, {required<&BuildBump::metadata>("metadata")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<PreBuildBump>) {
  using namespace velk::record;
  static const RecordSpec spec("PreBuild", Unknown::Ignore,
                               {required<&PreBuildBump::pre>("pre"), required<&PreBuildBump::build>("build")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<VersionBump>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<VersionBump>::externally_tagged("VersionBump")
                                    .unit_variant<MajorBump>("major", "Major")
                                    .unit_variant<MinorBump>("minor", "Minor")
                                    .unit_variant<PatchBump>("patch", "Patch")
                                    .struct_variant<PreBump>("pre", "Pre")
                                    .struct_variant<BuildBump>("build", "Build")
                                    .struct_variant<PreBuildBump>("pre_build", "PreBuild");
  return spec;
}

}  // namespace velk::cards
