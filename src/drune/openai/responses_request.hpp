#pragma once

// The native body of an OpenAI Responses call.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/fixed_name.hpp"
#include "drune/openai/names.hpp"
#include "drune/openai/responses_items.hpp"
#include "drune/openai/responses_tools.hpp"

namespace velk::drune {

// The text shorthand (one user message) or a list of items, each read
// after its shorthands are rewritten.
struct OpenAiResponsesInput : std::variant<std::string, std::vector<OpenAiResponseItem>> {
  using variant::variant;
};

struct OpenAiTextFormatText {
  friend bool operator==(const OpenAiTextFormatText&, const OpenAiTextFormatText&) = default;
};

struct OpenAiTextFormatJsonObject {
  friend bool operator==(const OpenAiTextFormatJsonObject&, const OpenAiTextFormatJsonObject&) = default;
};

// The schema members stand beside "type".
struct OpenAiTextFormatJsonSchema {
  std::string name;
  std::optional<std::string> description;
  std::optional<Json> schema;  // a JSON object, kept unchanged
  std::optional<bool> strict;
  friend bool operator==(const OpenAiTextFormatJsonSchema&, const OpenAiTextFormatJsonSchema&) = default;
};

struct OpenAiTextResponseFormat
    : std::variant<OpenAiTextFormatText, OpenAiTextFormatJsonObject, OpenAiTextFormatJsonSchema> {
  using variant::variant;
};

struct OpenAiResponsesText {
  std::optional<OpenAiTextResponseFormat> format;
  friend bool operator==(const OpenAiResponsesText&, const OpenAiResponsesText&) = default;
};

enum class OpenAiResponsesHostedToolType {
  FileSearch,
  WebSearchPreview,
  Computer,
  ComputerUsePreview,
  ComputerUse,
  WebSearchPreview20250311,
  ImageGeneration,
  CodeInterpreter,
};

struct OpenAiResponsesAllowedToolsChoice {
  FixedName<"allowed_tools"> kind;  // "type" on the wire
  OpenAiAllowedToolsMode mode = OpenAiAllowedToolsMode::Auto;
  std::vector<Json> tools;  // JSON objects, kept unchanged
  friend bool operator==(const OpenAiResponsesAllowedToolsChoice&, const OpenAiResponsesAllowedToolsChoice&) = default;
};

struct OpenAiResponsesHostedToolChoice {
  OpenAiResponsesHostedToolType kind = OpenAiResponsesHostedToolType::FileSearch;
  friend bool operator==(const OpenAiResponsesHostedToolChoice&, const OpenAiResponsesHostedToolChoice&) = default;
};

struct OpenAiResponsesFunctionToolChoice {
  FixedName<"function"> kind;
  std::string name;
  friend bool operator==(const OpenAiResponsesFunctionToolChoice&, const OpenAiResponsesFunctionToolChoice&) = default;
};

struct OpenAiResponsesMcpToolChoice {
  FixedName<"mcp"> kind;
  std::string server_label;
  std::optional<std::string> name;
  friend bool operator==(const OpenAiResponsesMcpToolChoice&, const OpenAiResponsesMcpToolChoice&) = default;
};

struct OpenAiResponsesCustomToolChoice {
  FixedName<"custom"> kind;
  std::string name;
  friend bool operator==(const OpenAiResponsesCustomToolChoice&, const OpenAiResponsesCustomToolChoice&) = default;
};

struct OpenAiResponsesApplyPatchToolChoice {
  FixedName<"apply_patch"> kind;
  friend bool operator==(const OpenAiResponsesApplyPatchToolChoice&,
                         const OpenAiResponsesApplyPatchToolChoice&) = default;
};

struct OpenAiResponsesShellToolChoice {
  FixedName<"shell"> kind;
  friend bool operator==(const OpenAiResponsesShellToolChoice&, const OpenAiResponsesShellToolChoice&) = default;
};

struct OpenAiResponsesToolChoice
    : std::variant<OpenAiResponsesToolChoiceMode, OpenAiResponsesAllowedToolsChoice, OpenAiResponsesHostedToolChoice,
                   OpenAiResponsesFunctionToolChoice, OpenAiResponsesMcpToolChoice, OpenAiResponsesCustomToolChoice,
                   OpenAiResponsesApplyPatchToolChoice, OpenAiResponsesShellToolChoice> {
  using variant::variant;
};

enum class OpenAiReasoningSummary { Auto, Concise, Detailed };

struct OpenAiReasoning {
  std::optional<OpenAiReasoningEffort> effort;
  std::optional<OpenAiReasoningSummary> summary;
  std::optional<OpenAiReasoningSummary> generate_summary;
  friend bool operator==(const OpenAiReasoning&, const OpenAiReasoning&) = default;
};

struct OpenAiResponsesSettings {
  std::optional<float> temperature;
  std::optional<float> top_p;
  std::optional<std::uint32_t> max_output_tokens;
  std::optional<OpenAiReasoning> reasoning;
  std::optional<bool> store;
  std::optional<std::vector<std::string>> include;
  std::optional<Json> metadata;  // a JSON object
  Json extra = Json::object();
  friend bool operator==(const OpenAiResponsesSettings&, const OpenAiResponsesSettings&) = default;
};

struct OpenAiResponsesRequest {
  std::string model;
  OpenAiResponsesInput input;
  std::optional<std::string> instructions;
  std::optional<OpenAiResponsesText> text;
  std::optional<std::vector<OpenAiResponsesTool>> tools;
  std::optional<OpenAiResponsesToolChoice> tool_choice;
  std::optional<bool> parallel_tool_calls;
  std::optional<std::string> previous_response_id;
  std::optional<bool> stream;
  // Flattened: its members stand beside the ones above.
  OpenAiResponsesSettings settings;
  friend bool operator==(const OpenAiResponsesRequest&, const OpenAiResponsesRequest&) = default;
};

const record::UnionSpec& describe(record::Tag<OpenAiResponsesInput>);
const record::RecordSpec& describe(record::Tag<OpenAiTextFormatJsonSchema>);
const record::UnionSpec& describe(record::Tag<OpenAiTextResponseFormat>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesText>);
const record::Enumeration<OpenAiResponsesHostedToolType>& describe(record::Tag<OpenAiResponsesHostedToolType>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesAllowedToolsChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesHostedToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesFunctionToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesMcpToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesCustomToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesApplyPatchToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesShellToolChoice>);
const record::UnionSpec& describe(record::Tag<OpenAiResponsesToolChoice>);
const record::Enumeration<OpenAiReasoningSummary>& describe(record::Tag<OpenAiReasoningSummary>);
const record::RecordSpec& describe(record::Tag<OpenAiReasoning>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesSettings>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesRequest>);

OpenAiResponsesRequest read_openai_responses_request_value(const Json& value);
Json write_openai_responses_request_value(const OpenAiResponsesRequest& request);
// Appends the compact JSON text of the body to `out`.
void write_openai_responses_request_text(const OpenAiResponsesRequest& request, std::string& out);

}  // namespace velk::drune
