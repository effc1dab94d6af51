#pragma once

// The native body of a Gemini (and Vertex) generate-content call: the turns,
// an optional system instruction, the tools with their configuration, and
// the flattened request settings.

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/google/content.hpp"
#include "drune/google/generation_config.hpp"

namespace velk::drune {

struct GoogleFunctionDeclaration {
  std::string name;
  std::optional<std::string> description;
  Json parameters;  // any JSON value, null kept
  friend bool operator==(const GoogleFunctionDeclaration&, const GoogleFunctionDeclaration&) = default;
};

struct GoogleTool {
  std::optional<std::vector<GoogleFunctionDeclaration>> function_declarations;
  std::optional<Json> google_search;
  std::optional<Json> google_search_retrieval;
  std::optional<Json> code_execution;
  std::optional<Json> url_context;
  friend bool operator==(const GoogleTool&, const GoogleTool&) = default;
};

struct GoogleFunctionCallingConfig {
  std::string mode;  // free text
  std::optional<std::vector<std::string>> allowed_function_names;
  friend bool operator==(const GoogleFunctionCallingConfig&, const GoogleFunctionCallingConfig&) = default;
};

struct GoogleToolConfig {
  GoogleFunctionCallingConfig function_calling_config;
  friend bool operator==(const GoogleToolConfig&, const GoogleToolConfig&) = default;
};

// The model is the one the request is meant for (a rendered prompt's). The
// services take it in the URL, never in the body: the body writers below
// leave it out, while the request's own JSON form (the envelope, hooks,
// Python) carries it.
struct GoogleGenerateContentRequest {
  std::optional<std::string> model;
  std::vector<GoogleContent> contents;
  std::optional<GoogleContent> system_instruction;
  std::optional<std::vector<GoogleTool>> tools;
  std::optional<GoogleToolConfig> tool_config;
  GoogleGenerateSettings settings;
  friend bool operator==(const GoogleGenerateContentRequest&, const GoogleGenerateContentRequest&) = default;
};

const record::RecordSpec& describe(record::Tag<GoogleFunctionDeclaration>);

const record::RecordSpec& describe(record::Tag<GoogleTool>);

const record::RecordSpec& describe(record::Tag<GoogleFunctionCallingConfig>);

const record::RecordSpec& describe(record::Tag<GoogleToolConfig>);

const record::RecordSpec& describe(record::Tag<GoogleGenerateContentRequest>);

GoogleGenerateContentRequest read_google_generate_content_request_value(const Json& value);
// One content, `role` and `parts` alone: as an edited request's contents and
// an assistant turn's message in the Gemini dialect read.
GoogleContent read_google_content_value(const Json& value);

// The body the services take, without the model, as a JSON value (members
// in declaration order, absent members left out) and as compact JSON text
// appended to `out`.
Json write_google_generate_content_request_value(const GoogleGenerateContentRequest& request);
void write_google_generate_content_request_text(const GoogleGenerateContentRequest& request, std::string& out);

}  // namespace velk::drune
