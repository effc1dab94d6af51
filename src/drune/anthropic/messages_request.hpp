#pragma once

// The native body of an Anthropic Messages call.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/anthropic/cache_control.hpp"
#include "drune/anthropic/content_blocks.hpp"

namespace velk::drune {

struct AnthropicMessage {
  std::string role;  // held as written, never examined
  std::vector<AnthropicContentBlock> content;
  friend bool operator==(const AnthropicMessage&, const AnthropicMessage&) = default;
};

struct AnthropicSystemTextBlock {
  std::string text;
  std::optional<AnthropicCacheControl> cache_control;
  friend bool operator==(const AnthropicSystemTextBlock&, const AnthropicSystemTextBlock&) = default;
};

struct AnthropicSystemBlock : std::variant<AnthropicSystemTextBlock> {
  using variant::variant;
};

// The system prompt: one text, or a list of blocks.
struct AnthropicSystem : std::variant<std::string, std::vector<AnthropicSystemBlock>> {
  using variant::variant;
};

struct AnthropicTool {
  std::string name;
  std::optional<std::string> description;
  Json input_schema;  // any JSON value, null included
  std::optional<AnthropicCacheControl> cache_control;
  std::optional<std::string> kind;  // wire member "type"
  std::optional<std::uint32_t> display_width_px;
  std::optional<std::uint32_t> display_height_px;
  std::optional<std::uint32_t> display_number;
  friend bool operator==(const AnthropicTool&, const AnthropicTool&) = default;
};

struct AnthropicJsonSchemaFormat {
  Json schema;  // any JSON value, null included
  friend bool operator==(const AnthropicJsonSchemaFormat&, const AnthropicJsonSchemaFormat&) = default;
};

struct AnthropicOutputFormat : std::variant<AnthropicJsonSchemaFormat> {
  using variant::variant;
};

struct AnthropicOutputConfig {
  AnthropicOutputFormat format;
  friend bool operator==(const AnthropicOutputConfig&, const AnthropicOutputConfig&) = default;
};

struct AnthropicThinkingConfig {
  std::string kind;  // wire member "type"
  std::optional<std::uint32_t> budget_tokens;
  friend bool operator==(const AnthropicThinkingConfig&, const AnthropicThinkingConfig&) = default;
};

// The generation settings, written at the top level of the request.
struct AnthropicMessagesSettings {
  std::uint32_t max_tokens = 0;
  std::optional<float> temperature;
  std::optional<float> top_p;
  std::optional<std::uint32_t> top_k;
  std::optional<std::vector<std::string>> stop_sequences;
  std::optional<Json> metadata;  // a JSON object
  std::optional<AnthropicThinkingConfig> thinking;
  // Every top-level member nobody else claims, in document order.
  Json extra = Json::object();
  friend bool operator==(const AnthropicMessagesSettings&, const AnthropicMessagesSettings&) = default;
};

struct AnthropicMessagesRequest {
  std::string model;
  std::vector<AnthropicMessage> messages;
  std::optional<AnthropicSystem> system;
  std::optional<bool> stream;
  std::optional<std::vector<AnthropicTool>> tools;
  std::optional<Json> tool_choice;  // passed on unchanged
  std::optional<AnthropicOutputConfig> output_config;
  AnthropicMessagesSettings settings;
  friend bool operator==(const AnthropicMessagesRequest&, const AnthropicMessagesRequest&) = default;
};

const record::RecordSpec& describe(record::Tag<AnthropicMessage>);
const record::RecordSpec& describe(record::Tag<AnthropicSystemTextBlock>);
const record::UnionSpec& describe(record::Tag<AnthropicSystemBlock>);
const record::UnionSpec& describe(record::Tag<AnthropicSystem>);
const record::RecordSpec& describe(record::Tag<AnthropicTool>);
const record::RecordSpec& describe(record::Tag<AnthropicJsonSchemaFormat>);
const record::UnionSpec& describe(record::Tag<AnthropicOutputFormat>);
const record::RecordSpec& describe(record::Tag<AnthropicOutputConfig>);
const record::RecordSpec& describe(record::Tag<AnthropicThinkingConfig>);
const record::RecordSpec& describe(record::Tag<AnthropicMessagesSettings>);
const record::RecordSpec& describe(record::Tag<AnthropicMessagesRequest>);

AnthropicMessagesRequest read_anthropic_messages_request_value(const Json& value);
// One message, `role` and `content` alone: as an edited request's messages
// and an assistant turn's message in the Anthropic dialect read.
AnthropicMessage read_anthropic_message_value(const Json& value);

Json write_anthropic_messages_request_value(const AnthropicMessagesRequest& request);
// Appends the compact JSON text of the body to `out`.
void write_anthropic_messages_request_text(const AnthropicMessagesRequest& request, std::string& out);

}  // namespace velk::drune
