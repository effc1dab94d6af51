#pragma once

// One turn of a Gemini conversation and its parts. A part has no tag: its
// kind is the first of eight shapes that reads, tried in a fixed order.
// Part keys are written in snake case; the camel-case forms are read too.

#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::drune {

struct GoogleInlineData {
  std::string mime_type;
  std::string data;
  friend bool operator==(const GoogleInlineData&, const GoogleInlineData&) = default;
};

struct GoogleFileData {
  std::string mime_type;
  std::string file_uri;
  friend bool operator==(const GoogleFileData&, const GoogleFileData&) = default;
};

struct GoogleFunctionCall {
  std::string name;
  Json args;
  friend bool operator==(const GoogleFunctionCall&, const GoogleFunctionCall&) = default;
};

struct GoogleFunctionResponse {
  std::string name;
  Json response;
  friend bool operator==(const GoogleFunctionResponse&, const GoogleFunctionResponse&) = default;
};

struct GoogleExecutableCode {
  std::string language;
  std::string code;
  friend bool operator==(const GoogleExecutableCode&, const GoogleExecutableCode&) = default;
};

struct GoogleCodeExecutionResult {
  std::string outcome;
  std::string output;
  friend bool operator==(const GoogleCodeExecutionResult&, const GoogleCodeExecutionResult&) = default;
};

// The eight kinds of part, each holding the members of its shape.
struct GoogleThoughtPart {
  bool thought = false;
  std::string text;
  friend bool operator==(const GoogleThoughtPart&, const GoogleThoughtPart&) = default;
};

struct GoogleTextPart {
  std::string text;
  friend bool operator==(const GoogleTextPart&, const GoogleTextPart&) = default;
};

struct GoogleInlineDataPart {
  GoogleInlineData inline_data;
  friend bool operator==(const GoogleInlineDataPart&, const GoogleInlineDataPart&) = default;
};

struct GoogleFileDataPart {
  GoogleFileData file_data;
  friend bool operator==(const GoogleFileDataPart&, const GoogleFileDataPart&) = default;
};

struct GoogleFunctionCallPart {
  GoogleFunctionCall function_call;
  friend bool operator==(const GoogleFunctionCallPart&, const GoogleFunctionCallPart&) = default;
};

struct GoogleFunctionResponsePart {
  GoogleFunctionResponse function_response;
  friend bool operator==(const GoogleFunctionResponsePart&, const GoogleFunctionResponsePart&) = default;
};

struct GoogleExecutableCodePart {
  GoogleExecutableCode executable_code;
  friend bool operator==(const GoogleExecutableCodePart&, const GoogleExecutableCodePart&) = default;
};

struct GoogleCodeExecutionResultPart {
  GoogleCodeExecutionResult code_execution_result;
  friend bool operator==(const GoogleCodeExecutionResultPart&, const GoogleCodeExecutionResultPart&) = default;
};

struct GooglePart
    : std::variant<GoogleThoughtPart, GoogleTextPart, GoogleInlineDataPart, GoogleFileDataPart, GoogleFunctionCallPart,
                   GoogleFunctionResponsePart, GoogleExecutableCodePart, GoogleCodeExecutionResultPart> {
  using variant::variant;
  friend bool operator==(const GooglePart&, const GooglePart&) = default;
};

struct GoogleContent {
  std::string role;
  std::vector<GooglePart> parts;
  friend bool operator==(const GoogleContent&, const GoogleContent&) = default;
};

// --- declarations ----------------------------------------------------------

const record::RecordSpec& describe(record::Tag<GoogleInlineData>);

const record::RecordSpec& describe(record::Tag<GoogleFileData>);

const record::RecordSpec& describe(record::Tag<GoogleFunctionCall>);

const record::RecordSpec& describe(record::Tag<GoogleFunctionResponse>);

const record::RecordSpec& describe(record::Tag<GoogleExecutableCode>);

const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResult>);

// The part shapes skip keys that are not theirs and have no array form.
const record::RecordSpec& describe(record::Tag<GoogleThoughtPart>);

const record::RecordSpec& describe(record::Tag<GoogleTextPart>);

const record::RecordSpec& describe(record::Tag<GoogleInlineDataPart>);

const record::RecordSpec& describe(record::Tag<GoogleFileDataPart>);

const record::RecordSpec& describe(record::Tag<GoogleFunctionCallPart>);

const record::RecordSpec& describe(record::Tag<GoogleFunctionResponsePart>);

const record::RecordSpec& describe(record::Tag<GoogleExecutableCodePart>);

const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResultPart>);

const record::UnionSpec& describe(record::Tag<GooglePart>);

const record::RecordSpec& describe(record::Tag<GoogleContent>);

}  // namespace velk::drune
