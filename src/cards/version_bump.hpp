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

const record::RecordSpec& describe(record::Tag<PreBump>);

const record::RecordSpec& describe(record::Tag<BuildBump>);

const record::RecordSpec& describe(record::Tag<PreBuildBump>);

// Member-less variants are their name; the others an object whose single
// member is the name.
const record::UnionSpec& describe(record::Tag<VersionBump>);

// Reads a VersionBump. From a JSON value the members of a variant are an
// object only: an array there is refused. From YAML a variant with members
// is a mapping tagged with its name (!pre).
struct VersionBumpCodec {
  static VersionBump read(record::Source& source);
  static void write(record::Sink& sink, const VersionBump& bump) { record::Codec<VersionBump>::write(sink, bump); }
};

}  // namespace velk::cards
