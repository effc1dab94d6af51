#pragma once

// The tools an OpenAI Responses body may declare.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/names.hpp"

namespace velk::drune {

struct OpenAiResponsesGrammar {
  std::string definition;
  OpenAiGrammarSyntax syntax = OpenAiGrammarSyntax::Lark;
  friend bool operator==(const OpenAiResponsesGrammar&, const OpenAiResponsesGrammar&) = default;
};

struct OpenAiResponsesTextToolFormat {
  friend bool operator==(const OpenAiResponsesTextToolFormat&, const OpenAiResponsesTextToolFormat&) = default;
};

struct OpenAiResponsesGrammarToolFormat {
  OpenAiResponsesGrammar grammar;
  friend bool operator==(const OpenAiResponsesGrammarToolFormat&, const OpenAiResponsesGrammarToolFormat&) = default;
};

struct OpenAiResponsesCustomToolFormat : std::variant<OpenAiResponsesTextToolFormat, OpenAiResponsesGrammarToolFormat> {
  using variant::variant;
};

struct OpenAiResponsesFunctionTool {
  std::string name;
  std::optional<std::string> description;
  std::optional<Json> parameters;  // a JSON object, kept unchanged
  std::optional<bool> strict;
  friend bool operator==(const OpenAiResponsesFunctionTool&, const OpenAiResponsesFunctionTool&) = default;
};

struct OpenAiWebSearchPreviewTool {
  friend bool operator==(const OpenAiWebSearchPreviewTool&, const OpenAiWebSearchPreviewTool&) = default;
};

struct OpenAiFileSearchTool {
  std::vector<std::string> vector_store_ids;
  friend bool operator==(const OpenAiFileSearchTool&, const OpenAiFileSearchTool&) = default;
};

struct OpenAiCodeInterpreterTool {
  friend bool operator==(const OpenAiCodeInterpreterTool&, const OpenAiCodeInterpreterTool&) = default;
};

struct OpenAiImageGenerationTool {
  friend bool operator==(const OpenAiImageGenerationTool&, const OpenAiImageGenerationTool&) = default;
};

struct OpenAiMcpTool {
  std::string server_label;
  std::string server_url;
  std::optional<std::vector<std::string>> allowed_tools;  // written as null when absent
  friend bool operator==(const OpenAiMcpTool&, const OpenAiMcpTool&) = default;
};

struct OpenAiResponsesCustomTool {
  std::string name;
  std::optional<std::string> description;
  std::optional<OpenAiResponsesCustomToolFormat> format;
  friend bool operator==(const OpenAiResponsesCustomTool&, const OpenAiResponsesCustomTool&) = default;
};

struct OpenAiResponsesTool
    : std::variant<OpenAiResponsesFunctionTool, OpenAiWebSearchPreviewTool, OpenAiFileSearchTool,
                   OpenAiCodeInterpreterTool, OpenAiImageGenerationTool, OpenAiMcpTool, OpenAiResponsesCustomTool> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiResponsesGrammar>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesGrammarToolFormat>);
const record::UnionSpec& describe(record::Tag<OpenAiResponsesCustomToolFormat>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesFunctionTool>);
const record::RecordSpec& describe(record::Tag<OpenAiFileSearchTool>);
const record::RecordSpec& describe(record::Tag<OpenAiMcpTool>);
const record::RecordSpec& describe(record::Tag<OpenAiResponsesCustomTool>);
const record::UnionSpec& describe(record::Tag<OpenAiResponsesTool>);

}  // namespace velk::drune
