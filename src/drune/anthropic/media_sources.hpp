#pragma once

// Where the image or document of a content block comes from. A document may
// itself be a list of content blocks: use these records through
// content_blocks.hpp, which completes that type.

#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

struct AnthropicContentBlock;

struct AnthropicBase64Source {
  std::string media_type;
  std::string data;  // base64 text, kept as written
  friend bool operator==(const AnthropicBase64Source&, const AnthropicBase64Source&) = default;
};

struct AnthropicUrlSource {
  std::string url;
  friend bool operator==(const AnthropicUrlSource&, const AnthropicUrlSource&) = default;
};

struct AnthropicFileIdSource {
  std::string file_id;
  friend bool operator==(const AnthropicFileIdSource&, const AnthropicFileIdSource&) = default;
};

// A document given as plain text in "data".
struct AnthropicPlainTextSource {
  std::string media_type;
  std::string data;
  friend bool operator==(const AnthropicPlainTextSource&, const AnthropicPlainTextSource&) = default;
};

// A document given as content blocks.
struct AnthropicContentSource {
  std::vector<AnthropicContentBlock> content;
  friend bool operator==(const AnthropicContentSource&, const AnthropicContentSource&) = default;
};

struct AnthropicImageSource : std::variant<AnthropicBase64Source, AnthropicUrlSource, AnthropicFileIdSource> {
  using variant::variant;
};

struct AnthropicDocumentSource : std::variant<AnthropicBase64Source, AnthropicUrlSource, AnthropicFileIdSource,
                                              AnthropicPlainTextSource, AnthropicContentSource> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<AnthropicBase64Source>);
const record::RecordSpec& describe(record::Tag<AnthropicUrlSource>);
const record::RecordSpec& describe(record::Tag<AnthropicFileIdSource>);
const record::RecordSpec& describe(record::Tag<AnthropicPlainTextSource>);
const record::RecordSpec& describe(record::Tag<AnthropicContentSource>);
const record::UnionSpec& describe(record::Tag<AnthropicImageSource>);
const record::UnionSpec& describe(record::Tag<AnthropicDocumentSource>);

}  // namespace velk::drune
