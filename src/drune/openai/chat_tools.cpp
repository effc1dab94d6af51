#include "drune/openai/chat_tools.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiFunction>) {
  static const RecordSpec spec(
      "OpenAiFunction", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {required<&OpenAiFunction::name>("name"), optional<&OpenAiFunction::description>("description"),
       optional<&OpenAiFunction::parameters, OptionalCodec<JsonObjectCodec>>("parameters"),
       optional<&OpenAiFunction::strict>("strict")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiGrammar>) {
  static const RecordSpec spec(
      "OpenAiGrammar", Unknown::Refuse,
      {required<&OpenAiGrammar::definition>("definition"), required<&OpenAiGrammar::syntax>("syntax")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiGrammarToolFormat>) {
  static const RecordSpec spec("OpenAiGrammarToolFormat", Unknown::Refuse,
                               {required<&OpenAiGrammarToolFormat::grammar>("grammar")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiCustomToolFormat>) {
  static const UnionSpec spec = UnionDecl<OpenAiCustomToolFormat>::internally_tagged("OpenAiCustomToolFormat", "type")
                                    .unit_variant<OpenAiTextToolFormat>("text", "Text")
                                    .struct_variant<OpenAiGrammarToolFormat>("grammar", "Grammar");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiCustomTool>) {
  static const RecordSpec spec(
      "OpenAiCustomTool", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {required<&OpenAiCustomTool::name>("name"), optional<&OpenAiCustomTool::description>("description"),
       optional<&OpenAiCustomTool::format>("format")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionTool>) {
  static const RecordSpec spec("OpenAiFunctionTool", Unknown::Refuse,
                               {required<&OpenAiFunctionTool::function>("function")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiCustomToolEntry>) {
  static const RecordSpec spec("OpenAiCustomToolEntry", Unknown::Refuse,
                               {required<&OpenAiCustomToolEntry::custom>("custom")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiTool>) {
  static const UnionSpec spec = UnionDecl<OpenAiTool>::internally_tagged("OpenAiTool", "type")
                                    .struct_variant<OpenAiFunctionTool>("function", "Function")
                                    .struct_variant<OpenAiCustomToolEntry>("custom", "Custom");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiAllowedTools>) {
  static const RecordSpec spec("OpenAiAllowedTools", Unknown::Refuse,
                               {required<&OpenAiAllowedTools::mode>("mode"),
                                required<&OpenAiAllowedTools::tools, ListCodec<JsonObjectCodec>>("tools")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiAllowedToolsChoice>) {
  static const RecordSpec spec("OpenAiAllowedToolsChoice", Unknown::Refuse,
                               {required<&OpenAiAllowedToolsChoice::kind>("type"),
                                required<&OpenAiAllowedToolsChoice::allowed_tools>("allowed_tools")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionChoice>) {
  static const RecordSpec spec("OpenAiFunctionChoice", Unknown::Refuse,
                               {required<&OpenAiFunctionChoice::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiNamedFunctionToolChoice>) {
  static const RecordSpec spec("OpenAiNamedFunctionToolChoice", Unknown::Refuse,
                               {required<&OpenAiNamedFunctionToolChoice::kind>("type"),
                                required<&OpenAiNamedFunctionToolChoice::function>("function")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiCustomChoice>) {
  static const RecordSpec spec("OpenAiCustomChoice", Unknown::Refuse, {required<&OpenAiCustomChoice::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiNamedCustomToolChoice>) {
  static const RecordSpec spec(
      "OpenAiNamedCustomToolChoice", Unknown::Refuse,
      {required<&OpenAiNamedCustomToolChoice::kind>("type"), required<&OpenAiNamedCustomToolChoice::custom>("custom")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiChatToolChoice>) {
  static const UnionSpec spec = UnionDecl<OpenAiChatToolChoice>::untagged("OpenAiChatToolChoice")
                                    .variant<OpenAiToolChoiceMode>("Mode")
                                    .variant<OpenAiAllowedToolsChoice>("AllowedTools")
                                    .variant<OpenAiNamedFunctionToolChoice>("Function")
                                    .variant<OpenAiNamedCustomToolChoice>("Custom");
  return spec;
}

}  // namespace velk::drune
