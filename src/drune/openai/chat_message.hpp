#pragma once

// One message of an OpenAI chat body, with its content, tool calls,
// citations and audio output.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "drune/openai/chat_content_part.hpp"

namespace velk::drune {

// A text, or a list of content parts.
struct OpenAiMessageContent : std::variant<std::string, std::vector<OpenAiContentPart>> {
  using variant::variant;
};

struct OpenAiToolFunctionCall {
  std::string name;
  // The model's JSON text, kept unparsed.
  std::string arguments;
  friend bool operator==(const OpenAiToolFunctionCall&, const OpenAiToolFunctionCall&) = default;
};

struct OpenAiToolCall {
  std::string id;
  std::string kind;  // "type" on the wire
  OpenAiToolFunctionCall function;
  friend bool operator==(const OpenAiToolCall&, const OpenAiToolCall&) = default;
};

struct OpenAiUrlCitation {
  std::string url;
  std::string title;
  std::uint32_t start_index = 0;
  std::uint32_t end_index = 0;
  friend bool operator==(const OpenAiUrlCitation&, const OpenAiUrlCitation&) = default;
};

struct OpenAiMessageAnnotation {
  std::string kind;  // "type" on the wire
  OpenAiUrlCitation url_citation;
  friend bool operator==(const OpenAiMessageAnnotation&, const OpenAiMessageAnnotation&) = default;
};

struct OpenAiMessageAudio {
  std::string id;
  std::uint64_t expires_at = 0;
  std::string data;
  std::string transcript;
  friend bool operator==(const OpenAiMessageAudio&, const OpenAiMessageAudio&) = default;
};

struct OpenAiChatMessage {
  std::string role;
  std::optional<OpenAiMessageContent> content;
  std::optional<std::string> name;
  std::optional<std::vector<OpenAiToolCall>> tool_calls;
  std::optional<std::string> tool_call_id;
  std::optional<std::string> refusal;
  // Written only when not empty.
  std::vector<OpenAiMessageAnnotation> annotations;
  std::optional<OpenAiMessageAudio> audio;
  friend bool operator==(const OpenAiChatMessage&, const OpenAiChatMessage&) = default;
};

const record::UnionSpec& describe(record::Tag<OpenAiMessageContent>);
const record::RecordSpec& describe(record::Tag<OpenAiToolFunctionCall>);
const record::RecordSpec& describe(record::Tag<OpenAiToolCall>);
const record::RecordSpec& describe(record::Tag<OpenAiUrlCitation>);
const record::RecordSpec& describe(record::Tag<OpenAiMessageAnnotation>);
const record::RecordSpec& describe(record::Tag<OpenAiMessageAudio>);
const record::RecordSpec& describe(record::Tag<OpenAiChatMessage>);

// The buffered readers the request envelope calls for these two records.
OpenAiUrlCitation openai_url_citation_from_content(const record::Content& value);
OpenAiToolFunctionCall openai_tool_function_call_from_content(const record::Content& value);

}  // namespace velk::drune
