#pragma once

// The content blocks of an Anthropic Messages message. Blocks nest: a tool
// result may hold blocks, and a document may be given as blocks.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/anthropic/cache_control.hpp"
#include "drune/anthropic/citations.hpp"
#include "drune/anthropic/media_sources.hpp"

namespace velk::drune {

// Every kind ignores members it does not name.

struct AnthropicTextBlock {
  std::string text;
  std::optional<AnthropicCacheControl> cache_control;
  std::optional<std::vector<AnthropicCitationV1>> citations;
  friend bool operator==(const AnthropicTextBlock&, const AnthropicTextBlock&) = default;
};

struct AnthropicImageBlock {
  AnthropicImageSource source;
  std::optional<AnthropicCacheControl> cache_control;
  friend bool operator==(const AnthropicImageBlock&, const AnthropicImageBlock&) = default;
};

struct AnthropicDocumentBlock {
  AnthropicDocumentSource source;
  std::optional<AnthropicCacheControl> cache_control;
  std::optional<std::string> title;
  std::optional<std::string> context;
  std::optional<AnthropicCitationToggle> citations;
  friend bool operator==(const AnthropicDocumentBlock&, const AnthropicDocumentBlock&) = default;
};

struct AnthropicThinkingBlock {
  std::string thinking;
  std::string signature;
  friend bool operator==(const AnthropicThinkingBlock&, const AnthropicThinkingBlock&) = default;
};

struct AnthropicRedactedThinkingBlock {
  std::string data;
  friend bool operator==(const AnthropicRedactedThinkingBlock&, const AnthropicRedactedThinkingBlock&) = default;
};

struct AnthropicToolUseBlock {
  std::string id;
  std::string name;
  Json input;  // any JSON value, null included
  friend bool operator==(const AnthropicToolUseBlock&, const AnthropicToolUseBlock&) = default;
};

// A tool's result: a text, or a list of blocks.
struct AnthropicToolResultContent : std::variant<std::string, std::vector<AnthropicContentBlock>> {
  using variant::variant;
};

struct AnthropicToolResultBlock {
  std::string tool_use_id;
  AnthropicToolResultContent content;
  std::optional<bool> is_error;
  std::optional<AnthropicCacheControl> cache_control;
  friend bool operator==(const AnthropicToolResultBlock&, const AnthropicToolResultBlock&) = default;
};

struct AnthropicContentBlock
    : std::variant<AnthropicTextBlock, AnthropicImageBlock, AnthropicDocumentBlock, AnthropicThinkingBlock,
                   AnthropicRedactedThinkingBlock, AnthropicToolUseBlock, AnthropicToolResultBlock> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<AnthropicTextBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicImageBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicDocumentBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicThinkingBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicRedactedThinkingBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicToolUseBlock>);
const record::RecordSpec& describe(record::Tag<AnthropicToolResultBlock>);
const record::UnionSpec& describe(record::Tag<AnthropicToolResultContent>);
const record::UnionSpec& describe(record::Tag<AnthropicContentBlock>);

// A message's content: a JSON array of blocks.
std::vector<AnthropicContentBlock> read_anthropic_content_blocks_value(const Json& value);

}  // namespace velk::drune
