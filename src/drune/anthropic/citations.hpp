#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"

namespace velk::drune {

// Citations attached to a text block, one record per kind. Members a kind
// does not name are ignored when read; absent optional texts are written as
// null.

struct AnthropicCharLocation {
  std::string cited_text;
  std::uint32_t document_index = 0;
  std::optional<std::string> document_title;
  std::uint32_t start_char_index = 0;
  std::uint32_t end_char_index = 0;
  friend bool operator==(const AnthropicCharLocation&, const AnthropicCharLocation&) = default;
};

struct AnthropicPageLocation {
  std::string cited_text;
  std::uint32_t document_index = 0;
  std::optional<std::string> document_title;
  std::uint32_t start_page_number = 0;
  std::uint32_t end_page_number = 0;
  friend bool operator==(const AnthropicPageLocation&, const AnthropicPageLocation&) = default;
};

struct AnthropicContentBlockLocation {
  std::string cited_text;
  std::uint32_t document_index = 0;
  std::optional<std::string> document_title;
  std::uint32_t start_block_index = 0;
  std::uint32_t end_block_index = 0;
  friend bool operator==(const AnthropicContentBlockLocation&, const AnthropicContentBlockLocation&) = default;
};

struct AnthropicWebSearchResultLocation {
  std::string cited_text;
  std::optional<std::string> title;
  std::string url;
  std::optional<std::string> encrypted_index;
  friend bool operator==(const AnthropicWebSearchResultLocation&, const AnthropicWebSearchResultLocation&) = default;
};

struct AnthropicSearchResultLocation {
  std::string cited_text;
  std::string source;
  std::optional<std::string> title;
  std::uint32_t start_block_index = 0;
  std::uint32_t end_block_index = 0;
  std::uint32_t search_result_index = 0;
  friend bool operator==(const AnthropicSearchResultLocation&, const AnthropicSearchResultLocation&) = default;
};

struct AnthropicCitationV1 : std::variant<AnthropicCharLocation, AnthropicPageLocation, AnthropicContentBlockLocation,
                                          AnthropicWebSearchResultLocation, AnthropicSearchResultLocation> {
  using variant::variant;
};

// Whether citations are turned on for a document block.
struct AnthropicCitationToggle {
  bool enabled = false;
  friend bool operator==(const AnthropicCitationToggle&, const AnthropicCitationToggle&) = default;
};

const record::RecordSpec& describe(record::Tag<AnthropicCharLocation>);
const record::RecordSpec& describe(record::Tag<AnthropicPageLocation>);
const record::RecordSpec& describe(record::Tag<AnthropicContentBlockLocation>);
const record::RecordSpec& describe(record::Tag<AnthropicWebSearchResultLocation>);
const record::RecordSpec& describe(record::Tag<AnthropicSearchResultLocation>);
const record::UnionSpec& describe(record::Tag<AnthropicCitationV1>);
const record::RecordSpec& describe(record::Tag<AnthropicCitationToggle>);

}  // namespace velk::drune
