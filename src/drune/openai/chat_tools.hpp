#pragma once

// The tools an OpenAI chat body offers and its choice among them.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/fixed_name.hpp"
#include "drune/openai/names.hpp"

namespace velk::drune {

struct OpenAiFunction {
  std::string name;
  std::optional<std::string> description;
  std::optional<Json> parameters;  // a JSON object, kept unchanged
  std::optional<bool> strict;
  friend bool operator==(const OpenAiFunction&, const OpenAiFunction&) = default;
};

struct OpenAiGrammar {
  std::string definition;
  OpenAiGrammarSyntax syntax = OpenAiGrammarSyntax::Lark;
  friend bool operator==(const OpenAiGrammar&, const OpenAiGrammar&) = default;
};

struct OpenAiTextToolFormat {
  friend bool operator==(const OpenAiTextToolFormat&, const OpenAiTextToolFormat&) = default;
};

struct OpenAiGrammarToolFormat {
  OpenAiGrammar grammar;
  friend bool operator==(const OpenAiGrammarToolFormat&, const OpenAiGrammarToolFormat&) = default;
};

struct OpenAiCustomToolFormat : std::variant<OpenAiTextToolFormat, OpenAiGrammarToolFormat> {
  using variant::variant;
};

struct OpenAiCustomTool {
  std::string name;
  std::optional<std::string> description;
  std::optional<OpenAiCustomToolFormat> format;
  friend bool operator==(const OpenAiCustomTool&, const OpenAiCustomTool&) = default;
};

// The bodies of the two tool kinds.
struct OpenAiFunctionTool {
  OpenAiFunction function;
  friend bool operator==(const OpenAiFunctionTool&, const OpenAiFunctionTool&) = default;
};

struct OpenAiCustomToolEntry {
  OpenAiCustomTool custom;
  friend bool operator==(const OpenAiCustomToolEntry&, const OpenAiCustomToolEntry&) = default;
};

struct OpenAiTool : std::variant<OpenAiFunctionTool, OpenAiCustomToolEntry> {
  using variant::variant;
};

struct OpenAiAllowedTools {
  OpenAiAllowedToolsMode mode = OpenAiAllowedToolsMode::Auto;
  std::vector<Json> tools;  // JSON objects, kept unchanged
  friend bool operator==(const OpenAiAllowedTools&, const OpenAiAllowedTools&) = default;
};

struct OpenAiAllowedToolsChoice {
  FixedName<"allowed_tools"> kind;  // "type" on the wire
  OpenAiAllowedTools allowed_tools;
  friend bool operator==(const OpenAiAllowedToolsChoice&, const OpenAiAllowedToolsChoice&) = default;
};

struct OpenAiFunctionChoice {
  std::string name;
  friend bool operator==(const OpenAiFunctionChoice&, const OpenAiFunctionChoice&) = default;
};

struct OpenAiNamedFunctionToolChoice {
  FixedName<"function"> kind;
  OpenAiFunctionChoice function;
  friend bool operator==(const OpenAiNamedFunctionToolChoice&, const OpenAiNamedFunctionToolChoice&) = default;
};

struct OpenAiCustomChoice {
  std::string name;
  friend bool operator==(const OpenAiCustomChoice&, const OpenAiCustomChoice&) = default;
};

struct OpenAiNamedCustomToolChoice {
  FixedName<"custom"> kind;
  OpenAiCustomChoice custom;
  friend bool operator==(const OpenAiNamedCustomToolChoice&, const OpenAiNamedCustomToolChoice&) = default;
};

struct OpenAiChatToolChoice : std::variant<OpenAiToolChoiceMode, OpenAiAllowedToolsChoice,
                                           OpenAiNamedFunctionToolChoice, OpenAiNamedCustomToolChoice> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiFunction>);
const record::RecordSpec& describe(record::Tag<OpenAiGrammar>);
const record::RecordSpec& describe(record::Tag<OpenAiGrammarToolFormat>);
const record::UnionSpec& describe(record::Tag<OpenAiCustomToolFormat>);
const record::RecordSpec& describe(record::Tag<OpenAiCustomTool>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionTool>);
const record::RecordSpec& describe(record::Tag<OpenAiCustomToolEntry>);
const record::UnionSpec& describe(record::Tag<OpenAiTool>);
const record::RecordSpec& describe(record::Tag<OpenAiAllowedTools>);
const record::RecordSpec& describe(record::Tag<OpenAiAllowedToolsChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiNamedFunctionToolChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiCustomChoice>);
const record::RecordSpec& describe(record::Tag<OpenAiNamedCustomToolChoice>);
const record::UnionSpec& describe(record::Tag<OpenAiChatToolChoice>);

}  // namespace velk::drune
