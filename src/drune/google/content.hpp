#pragma once

// One turn of a Gemini conversation and its parts. A part has no tag: its
// kind is the first of eight shapes that reads, tried in a fixed order.
// Part keys are written in snake case; the camel-case forms are read too.

#include <string>
#include <variant>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"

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

inline const record::RecordSpec& describe(record::Tag<GoogleInlineData>) {
  using namespace record;
  static const RecordSpec spec("GoogleInlineData", Unknown::Refuse,
                               {
                                   also_named(required<&GoogleInlineData::mime_type>("mime_type"), "mimeType"),
                                   required<&GoogleInlineData::data>("data"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFileData>) {
  using namespace record;
  static const RecordSpec spec("GoogleFileData", Unknown::Refuse,
                               {
                                   also_named(required<&GoogleFileData::mime_type>("mime_type"), "mimeType"),
                                   also_named(required<&GoogleFileData::file_uri>("file_uri"), "fileUri"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFunctionCall>) {
  using namespace record;
  static const RecordSpec spec("GoogleFunctionCall", Unknown::Ignore,
                               {
                                   required<&GoogleFunctionCall::name>("name"),
                                   required<&GoogleFunctionCall::args>("args"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFunctionResponse>) {
  using namespace record;
  static const RecordSpec spec("GoogleFunctionResponse", Unknown::Refuse,
                               {
                                   required<&GoogleFunctionResponse::name>("name"),
                                   required<&GoogleFunctionResponse::response>("response"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleExecutableCode>) {
  using namespace record;
  static const RecordSpec spec("GoogleExecutableCode", Unknown::Refuse,
                               {
                                   required<&GoogleExecutableCode::language>("language"),
                                   required<&GoogleExecutableCode::code>("code"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResult>) {
  using namespace record;
  static const RecordSpec spec("GoogleCodeExecutionResult", Unknown::Refuse,
                               {
                                   required<&GoogleCodeExecutionResult::outcome>("outcome"),
                                   required<&GoogleCodeExecutionResult::output>("output"),
                               });
  return spec;
}

// The part shapes skip keys that are not theirs and have no array form.
inline const record::RecordSpec& describe(record::Tag<GoogleThoughtPart>) {
  using namespace record;
  static const RecordSpec spec = RecordSpec("GoogleThoughtPart", Unknown::Ignore,
                                            {
                                                required<&GoogleThoughtPart::thought>("thought"),
                                                required<&GoogleThoughtPart::text>("text"),
                                            })
                                     .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleTextPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleTextPart", Unknown::Ignore, {required<&GoogleTextPart::text>("text")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleInlineDataPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleInlineDataPart", Unknown::Ignore,
                 {also_named(required<&GoogleInlineDataPart::inline_data>("inline_data"), "inlineData")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFileDataPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFileDataPart", Unknown::Ignore,
                 {also_named(required<&GoogleFileDataPart::file_data>("file_data"), "fileData")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFunctionCallPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFunctionCallPart", Unknown::Ignore,
                 {also_named(required<&GoogleFunctionCallPart::function_call>("function_call"), "functionCall")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleFunctionResponsePart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFunctionResponsePart", Unknown::Ignore,
                 {also_named(required<&GoogleFunctionResponsePart::function_response>("function_response"),
                             "functionResponse")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleExecutableCodePart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleExecutableCodePart", Unknown::Ignore,
                 {also_named(required<&GoogleExecutableCodePart::executable_code>("executable_code"),
                             "executableCode")})
          .without_positional_form();
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResultPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleCodeExecutionResultPart", Unknown::Ignore,
                 {also_named(required<&GoogleCodeExecutionResultPart::code_execution_result>("code_execution_result"),
                             "codeExecutionResult")})
          .without_positional_form();
  return spec;
}

inline const record::UnionSpec& describe(record::Tag<GooglePart>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<GooglePart>::untagged("GooglePart")
                                    .struct_variant<GoogleThoughtPart>("thought", "Thought")
                                    .struct_variant<GoogleTextPart>("text", "Text")
                                    .struct_variant<GoogleInlineDataPart>("inline_data", "InlineData")
                                    .struct_variant<GoogleFileDataPart>("file_data", "FileData")
                                    .struct_variant<GoogleFunctionCallPart>("function_call", "FunctionCall")
                                    .struct_variant<GoogleFunctionResponsePart>("function_response", "FunctionResponse")
                                    .struct_variant<GoogleExecutableCodePart>("executable_code", "ExecutableCode")
                                    .struct_variant<GoogleCodeExecutionResultPart>("code_execution_result",
                                                                                   "CodeExecutionResult");
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleContent>) {
  using namespace record;
  static const RecordSpec spec("GoogleContent", Unknown::Refuse,
                               {
                                   required<&GoogleContent::role>("role"),
                                   required<&GoogleContent::parts>("parts"),
                               });
  return spec;
}

}  // namespace velk::drune
