#pragma once

#include <string>
#include <variant>

#include "base/record/record.hpp"

namespace velk::cards {

// How a registration moves a card's version. The member texts carry no
// rule.
struct MajorBump {
  friend bool operator==(const MajorBump&, const MajorBump&) = default;
};
struct MinorBump {
  friend bool operator==(const MinorBump&, const MinorBump&) = default;
};
struct PatchBump {
  friend bool operator==(const PatchBump&, const PatchBump&) = default;
};
struct PreBump {
  std::string identifier;
  friend bool operator==(const PreBump&, const PreBump&) = default;
};
struct BuildBump {
  std::string metadata;
  friend bool operator==(const BuildBump&, const BuildBump&) = default;
};
struct PreBuildBump {
  std::string pre;
  std::string build;
  friend bool operator==(const PreBuildBump&, const PreBuildBump&) = default;
};

struct VersionBump : std::variant<MajorBump, MinorBump, PatchBump, PreBump, BuildBump, PreBuildBump> {
  using variant::variant;
};

inline const record::RecordSpec& describe(record::Tag<PreBump>) {
  using namespace velk::record;
  static const RecordSpec spec("Pre", Unknown::Ignore, {required<&PreBump::identifier>("identifier")});
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<BuildBump>) {
  using namespace velk::record;
  static const RecordSpec spec("Build", Unknown::Ignore, {required<&BuildBump::metadata>("metadata")});
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<PreBuildBump>) {
  using namespace velk::record;
  static const RecordSpec spec("PreBuild", Unknown::Ignore,
                               {required<&PreBuildBump::pre>("pre"), required<&PreBuildBump::build>("build")});
  return spec;
}

// Member-less variants are their name; the others an object whose single
// member is the name.
inline const record::UnionSpec& describe(record::Tag<VersionBump>) {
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

// Reads a VersionBump. From a JSON value the members of a variant are an
// object only: an array there is refused. From YAML a variant with members
// is a mapping tagged with its name (!pre).
struct VersionBumpCodec {
  static VersionBump read(record::Source& source);
  static void write(record::Sink& sink, const VersionBump& bump) { record::Codec<VersionBump>::write(sink, bump); }
};

}  // namespace velk::cards
