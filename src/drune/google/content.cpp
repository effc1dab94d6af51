#include "drune/google/content.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<GoogleInlineData>) {
  using namespace record;
  static const RecordSpec spec("GoogleInlineData", Unknown::Refuse,
                               {
                                   also_named(required<&GoogleInlineData::mime_type>("mime_type"), "mimeType"),
                                   required<&GoogleInlineData::data>("data"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFileData>) {
  using namespace record;
  static const RecordSpec spec("GoogleFileData", Unknown::Refuse,
                               {
                                   also_named(required<&GoogleFileData::mime_type>("mime_type"), "mimeType"),
                                   also_named(required<&GoogleFileData::file_uri>("file_uri"), "fileUri"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFunctionCall>) {
  using namespace record;
  static const RecordSpec spec("GoogleFunctionCall", Unknown::Ignore,
                               {
                                   required<&GoogleFunctionCall::name>("name"),
                                   required<&GoogleFunctionCall::args>("args"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFunctionResponse>) {
  using namespace record;
  static const RecordSpec spec("GoogleFunctionResponse", Unknown::Refuse,
                               {
                                   required<&GoogleFunctionResponse::name>("name"),
                                   required<&GoogleFunctionResponse::response>("response"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleExecutableCode>) {
  using namespace record;
  static const RecordSpec spec("GoogleExecutableCode", Unknown::Refuse,
                               {
                                   required<&GoogleExecutableCode::language>("language"),
                                   required<&GoogleExecutableCode::code>("code"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResult>) {
  using namespace record;
  static const RecordSpec spec("GoogleCodeExecutionResult", Unknown::Refuse,
                               {
                                   required<&GoogleCodeExecutionResult::outcome>("outcome"),
                                   required<&GoogleCodeExecutionResult::output>("output"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleThoughtPart>) {
  using namespace record;
  static const RecordSpec spec = RecordSpec("GoogleThoughtPart", Unknown::Ignore,
                                            {
                                                required<&GoogleThoughtPart::thought>("thought"),
                                                required<&GoogleThoughtPart::text>("text"),
                                            })
                                     .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleTextPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleTextPart", Unknown::Ignore, {required<&GoogleTextPart::text>("text")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleInlineDataPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleInlineDataPart", Unknown::Ignore,
                 {also_named(required<&GoogleInlineDataPart::inline_data>("inline_data"), "inlineData")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFileDataPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFileDataPart", Unknown::Ignore,
                 {also_named(required<&GoogleFileDataPart::file_data>("file_data"), "fileData")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFunctionCallPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFunctionCallPart", Unknown::Ignore,
                 {also_named(required<&GoogleFunctionCallPart::function_call>("function_call"), "functionCall")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFunctionResponsePart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleFunctionResponsePart", Unknown::Ignore,
                 {also_named(required<&GoogleFunctionResponsePart::function_response>("function_response"),
                             "functionResponse")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleExecutableCodePart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec(
          "GoogleExecutableCodePart", Unknown::Ignore,
          {also_named(required<&GoogleExecutableCodePart::executable_code>("executable_code"), "executableCode")})
          .without_positional_form();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleCodeExecutionResultPart>) {
  using namespace record;
  static const RecordSpec spec =
      RecordSpec("GoogleCodeExecutionResultPart", Unknown::Ignore,
                 {also_named(required<&GoogleCodeExecutionResultPart::code_execution_result>("code_execution_result"),
                             "codeExecutionResult")})
          .without_positional_form();
  return spec;
}

const record::UnionSpec& describe(record::Tag<GooglePart>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<GooglePart>::untagged("GooglePart")
          .struct_variant<GoogleThoughtPart>("thought", "Thought")
          .struct_variant<GoogleTextPart>("text", "Text")
          .struct_variant<GoogleInlineDataPart>("inline_data", "InlineData")
          .struct_variant<GoogleFileDataPart>("file_data", "FileData")
          .struct_variant<GoogleFunctionCallPart>("function_call", "FunctionCall")
          .struct_variant<GoogleFunctionResponsePart>("function_response", "FunctionResponse")
          .struct_variant<GoogleExecutableCodePart>("executable_code", "ExecutableCode")
          .struct_variant<GoogleCodeExecutionResultPart>("code_execution_result", "CodeExecutionResult");
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleContent>) {
  using namespace record;
  static const RecordSpec spec("GoogleContent", Unknown::Refuse,
                               {
                                   required<&GoogleContent::role>("role"),
                                   required<&GoogleContent::parts>("parts"),
                               });
  return spec;
}

}  // namespace velk::drune
