#pragma once

// The native body of an OpenAI chat completion call.

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/chat_message.hpp"
#include "drune/openai/chat_settings.hpp"
#include "drune/openai/chat_tools.hpp"
#include "drune/openai/response_format.hpp"

namespace velk::drune {

struct OpenAiStreamOptions {
  std::optional<bool> include_usage;
  std::optional<bool> include_obfuscation;
  friend bool operator==(const OpenAiStreamOptions&, const OpenAiStreamOptions&) = default;
};

struct OpenAiChatRequest {
  std::string model;
  std::vector<OpenAiChatMessage> messages;
  std::optional<OpenAiResponseFormat> response_format;
  std::optional<bool> stream;
  std::optional<OpenAiStreamOptions> stream_options;
  std::optional<std::vector<OpenAiTool>> tools;
  std::optional<OpenAiChatToolChoice> tool_choice;
  std::optional<bool> parallel_tool_calls;
  // Flattened: its members stand beside the ones above.
  OpenAiChatSettings settings;
  friend bool operator==(const OpenAiChatRequest&, const OpenAiChatRequest&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiStreamOptions>);
const record::RecordSpec& describe(record::Tag<OpenAiChatRequest>);

OpenAiChatRequest read_openai_chat_request_value(const Json& value);
Json write_openai_chat_request_value(const OpenAiChatRequest& request);
// Appends the compact JSON text of the body to `out`.
void write_openai_chat_request_text(const OpenAiChatRequest& request, std::string& out);

}  // namespace velk::drune
