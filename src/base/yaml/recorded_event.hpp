#pragma once

#include <cstddef>
#include <string>

#include "base/yaml/node.hpp"

namespace velk::yaml {

// One parse event of a document, kept until the whole document has been
// read: alias expansion is bounded by the document's event count, and an
// alias is expanded by building its anchor's events once more.
struct RecordedEvent {
  enum class Type { kScalar, kSequenceStart, kSequenceEnd, kMappingStart, kMappingEnd, kAlias };

  Type type = Type::kScalar;
  Mark mark;
  // The anchor a scalar or collection start defines, or the one an alias names.
  std::string anchor;
  // For an alias: the index of the event that defines its anchor.
  std::size_t target = 0;
  std::string tag;
  std::string text;
  ScalarStyle style = ScalarStyle::kPlain;
};

}  // namespace velk::yaml
