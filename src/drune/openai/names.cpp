#include "drune/openai/names.hpp"

namespace velk::drune {

using record::Enumeration;
using record::Tag;

const Enumeration<OpenAiReasoningEffort>& describe(Tag<OpenAiReasoningEffort>) {
  using E = OpenAiReasoningEffort;
  static const Enumeration<E> spec("OpenAiReasoningEffort", {{E::None, "none"},
                                                             {E::Minimal, "minimal"},
                                                             {E::Low, "low"},
                                                             {E::Medium, "medium"},
                                                             {E::High, "high"},
                                                             {E::XHigh, "xhigh"}});
  return spec;
}

const Enumeration<OpenAiGrammarSyntax>& describe(Tag<OpenAiGrammarSyntax>) {
  using E = OpenAiGrammarSyntax;
  static const Enumeration<E> spec("OpenAiGrammarSyntax", {{E::Lark, "lark"}, {E::Regex, "regex"}});
  return spec;
}

const Enumeration<OpenAiToolChoiceMode>& describe(Tag<OpenAiToolChoiceMode>) {
  using E = OpenAiToolChoiceMode;
  static const Enumeration<E> spec("OpenAiToolChoiceMode",
                                   {{E::None, "none"}, {E::Auto, "auto"}, {E::Required, "required"}});
  return spec;
}

const Enumeration<OpenAiAllowedToolsMode>& describe(Tag<OpenAiAllowedToolsMode>) {
  using E = OpenAiAllowedToolsMode;
  static const Enumeration<E> spec("OpenAiAllowedToolsMode", {{E::Auto, "auto"}, {E::Required, "required"}});
  return spec;
}

}  // namespace velk::drune
