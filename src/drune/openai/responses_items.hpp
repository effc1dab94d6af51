#pragma once

// The items of an OpenAI Responses input list and their content parts.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::drune {

// Content parts, tagged by "type".
struct OpenAiInputTextPart {
  std::string text;
  friend bool operator==(const OpenAiInputTextPart&, const OpenAiInputTextPart&) = default;
};

struct OpenAiOutputTextPart {
  std::string text;
  friend bool operator==(const OpenAiOutputTextPart&, const OpenAiOutputTextPart&) = default;
};

struct OpenAiInputImagePart {
  std::string image_url;
  std::optional<std::string> detail;  // written as null when absent
  friend bool operator==(const OpenAiInputImagePart&, const OpenAiInputImagePart&) = default;
};

struct OpenAiInputFilePart {
  std::string file_id;
  friend bool operator==(const OpenAiInputFilePart&, const OpenAiInputFilePart&) = default;
};

struct OpenAiResponseContentPart
    : std::variant<OpenAiInputTextPart, OpenAiOutputTextPart, OpenAiInputImagePart, OpenAiInputFilePart> {
  using variant::variant;
};

// A text, or a list of content parts.
struct OpenAiFunctionCallOutput : std::variant<std::string, std::vector<OpenAiResponseContentPart>> {
  using variant::variant;
};

struct OpenAiSummaryTextPart {
  std::string text;
  friend bool operator==(const OpenAiSummaryTextPart&, const OpenAiSummaryTextPart&) = default;
};

struct OpenAiReasoningSummaryPart : std::variant<OpenAiSummaryTextPart> {
  using variant::variant;
};

// Items, tagged by "type".
struct OpenAiMessageItem {
  std::string role;
  std::vector<OpenAiResponseContentPart> content;
  friend bool operator==(const OpenAiMessageItem&, const OpenAiMessageItem&) = default;
};

struct OpenAiFunctionCallItem {
  std::string call_id;
  std::string name;
  std::string arguments;  // kept unparsed
  friend bool operator==(const OpenAiFunctionCallItem&, const OpenAiFunctionCallItem&) = default;
};

struct OpenAiFunctionCallOutputItem {
  std::string call_id;
  OpenAiFunctionCallOutput output;
  friend bool operator==(const OpenAiFunctionCallOutputItem&, const OpenAiFunctionCallOutputItem&) = default;
};

struct OpenAiReasoningItem {
  std::optional<std::string> id;
  std::vector<OpenAiReasoningSummaryPart> summary;  // always written
  std::optional<std::string> encrypted_content;
  friend bool operator==(const OpenAiReasoningItem&, const OpenAiReasoningItem&) = default;
};

struct OpenAiInputFileItem {
  std::string file_id;
  friend bool operator==(const OpenAiInputFileItem&, const OpenAiInputFileItem&) = default;
};

struct OpenAiInputImageItem {
  std::string image_url;
  std::optional<std::string> detail;  // left out when absent
  friend bool operator==(const OpenAiInputImageItem&, const OpenAiInputImageItem&) = default;
};

struct OpenAiResponseItem : std::variant<OpenAiMessageItem, OpenAiFunctionCallItem, OpenAiFunctionCallOutputItem,
                                         OpenAiReasoningItem, OpenAiInputFileItem, OpenAiInputImageItem> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiInputTextPart>);
const record::RecordSpec& describe(record::Tag<OpenAiOutputTextPart>);
const record::RecordSpec& describe(record::Tag<OpenAiInputImagePart>);
const record::RecordSpec& describe(record::Tag<OpenAiInputFilePart>);
const record::UnionSpec& describe(record::Tag<OpenAiResponseContentPart>);
const record::UnionSpec& describe(record::Tag<OpenAiFunctionCallOutput>);
const record::RecordSpec& describe(record::Tag<OpenAiSummaryTextPart>);
const record::UnionSpec& describe(record::Tag<OpenAiReasoningSummaryPart>);
const record::RecordSpec& describe(record::Tag<OpenAiMessageItem>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionCallItem>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionCallOutputItem>);
const record::RecordSpec& describe(record::Tag<OpenAiReasoningItem>);
const record::RecordSpec& describe(record::Tag<OpenAiInputFileItem>);
const record::RecordSpec& describe(record::Tag<OpenAiInputImageItem>);
const record::UnionSpec& describe(record::Tag<OpenAiResponseItem>);

// Rewrites the two message shorthands of a request's input list in place:
// an object with "role" and no "type" becomes a message, and a message whose
// "content" is a string gets one text part holding it.
void normalize_openai_input_item_shorthands(Json& element);

// Reads one element of a request's input list: the shorthands rewritten,
// then read as an item.
OpenAiResponseItem normalize_openai_input_item(Json element);

}  // namespace velk::drune
