#pragma once

// "data/dataset_pointer.json": the pinned remote dataset a Hugging Face
// interface names when it holds no data.

#include <optional>
#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::python {

// Members in the byte order of their keys, as they are written.
struct HuggingfacePointer {
  std::optional<std::string> config;
  std::string dataset_id;
  std::string revision;
  std::optional<std::string> split;
};

// Missing or null optional members are absent; other members are ignored.
const record::RecordSpec& describe(record::Tag<HuggingfacePointer>);

// The document: indented by two spaces, absent members left out, no final
// line break.
std::string write_huggingface_pointer(const HuggingfacePointer& pointer);

// Reads the document; a failure is "local IO failed" with the reader's
// text and place.
HuggingfacePointer read_huggingface_pointer(std::string_view text);

}  // namespace velk::python
