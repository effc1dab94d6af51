#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/yaml/node.hpp"

namespace velk::yaml {

// A text of a recorded event: a stretch of its document's shared text.
struct RecordedText {
  std::size_t offset = 0;
  std::size_t size = 0;

  bool empty() const { return size == 0; }
};

// One parse event of a document whose text may hold aliases, kept until the
// whole document has been read: alias expansion is bounded by the
// document's event count, and an alias is expanded by building its
// anchor's events once more.
struct RecordedEvent {
  enum class Type { kScalar, kSequenceStart, kSequenceEnd, kMappingStart, kMappingEnd, kAlias };

  Type type = Type::kScalar;
  ScalarStyle style = ScalarStyle::kPlain;
  Mark mark;
  // For an alias: the index of the event that defines its anchor.
  std::size_t target = 0;
  // The anchor a scalar or collection start defines, or the one an alias names.
  RecordedText anchor;
  RecordedText tag;
  RecordedText text;
};

// The events of one document and the texts they hold, one after the other,
// so that an event costs no allocation of its own.
struct RecordedEvents {
  std::vector<RecordedEvent> events;
  std::string texts;

  RecordedText keep(const char* text, std::size_t size) {
    const RecordedText kept{texts.size(), size};
    texts.append(text, size);
    return kept;
  }
  std::string_view text_of(RecordedText text) const { return std::string_view(texts).substr(text.offset, text.size); }
};

}  // namespace velk::yaml
