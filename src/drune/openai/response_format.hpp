#pragma once

// The response format of an OpenAI chat body: text, any JSON object, or
// JSON following a named schema.

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::drune {

struct OpenAiJsonSchema {
  std::string name;
  std::optional<std::string> description;
  std::optional<Json> schema;  // a JSON object, kept unchanged
  std::optional<bool> strict;
  friend bool operator==(const OpenAiJsonSchema&, const OpenAiJsonSchema&) = default;
};

struct OpenAiTextFormat {
  friend bool operator==(const OpenAiTextFormat&, const OpenAiTextFormat&) = default;
};

struct OpenAiJsonObjectFormat {
  friend bool operator==(const OpenAiJsonObjectFormat&, const OpenAiJsonObjectFormat&) = default;
};

struct OpenAiJsonSchemaFormat {
  OpenAiJsonSchema json_schema;
  friend bool operator==(const OpenAiJsonSchemaFormat&, const OpenAiJsonSchemaFormat&) = default;
};

struct OpenAiResponseFormat : std::variant<OpenAiTextFormat, OpenAiJsonObjectFormat, OpenAiJsonSchemaFormat> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiJsonSchema>);
const record::RecordSpec& describe(record::Tag<OpenAiJsonSchemaFormat>);
const record::UnionSpec& describe(record::Tag<OpenAiResponseFormat>);

}  // namespace velk::drune
