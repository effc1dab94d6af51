#include "drune/openai/responses_tools.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiResponsesGrammar>) {
  static const RecordSpec spec("OpenAiResponsesGrammar", Unknown::Refuse,
                               {required<&OpenAiResponsesGrammar::definition>("definition"),
                                required<&OpenAiResponsesGrammar::syntax>("syntax")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesGrammarToolFormat>) {
  static const RecordSpec spec("OpenAiResponsesGrammarToolFormat", Unknown::Refuse,
                               {required<&OpenAiResponsesGrammarToolFormat::grammar>("grammar")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponsesCustomToolFormat>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiResponsesCustomToolFormat>::internally_tagged("OpenAiResponsesCustomToolFormat", "type")
          .unit_variant<OpenAiResponsesTextToolFormat>("text", "Text")
          .struct_variant<OpenAiResponsesGrammarToolFormat>("grammar", "Grammar");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesFunctionTool>) {
  using T = OpenAiResponsesFunctionTool;
  static const RecordSpec spec(
      "OpenAiResponsesFunctionTool", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {required<&T::name>("name"), optional<&T::description>("description"),
       optional<&T::parameters, OptionalCodec<JsonObjectCodec>>("parameters"), optional<&T::strict>("strict")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFileSearchTool>) {
  static const RecordSpec spec("OpenAiFileSearchTool", Unknown::Ignore,
                               {required<&OpenAiFileSearchTool::vector_store_ids>("vector_store_ids")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiMcpTool>) {
  static const RecordSpec spec(
      "OpenAiMcpTool", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {required<&OpenAiMcpTool::server_label>("server_label"), required<&OpenAiMcpTool::server_url>("server_url"),
       written_as_null(optional<&OpenAiMcpTool::allowed_tools>("allowed_tools"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesCustomTool>) {
  static const RecordSpec spec("OpenAiResponsesCustomTool", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {required<&OpenAiResponsesCustomTool::name>("name"),
                                optional<&OpenAiResponsesCustomTool::description>("description"),
                                optional<&OpenAiResponsesCustomTool::format>("format")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponsesTool>) {
  static const UnionSpec spec = UnionDecl<OpenAiResponsesTool>::internally_tagged("OpenAiResponsesTool", "type")
                                    .struct_variant<OpenAiResponsesFunctionTool>("function", "Function")
                                    .unit_variant<OpenAiWebSearchPreviewTool>("web_search_preview", "WebSearchPreview")
                                    .struct_variant<OpenAiFileSearchTool>("file_search", "FileSearch")
                                    .unit_variant<OpenAiCodeInterpreterTool>("code_interpreter", "CodeInterpreter")
                                    .unit_variant<OpenAiImageGenerationTool>("image_generation", "ImageGeneration")
                                    .struct_variant<OpenAiMcpTool>("mcp", "Mcp")
                                    .struct_variant<OpenAiResponsesCustomTool>("custom", "Custom");
  return spec;
}

}  // namespace velk::drune
