#pragma once

// Name-valued enumerations shared by the OpenAI Chat and Responses bodies.

#include "base/record/record.hpp"

namespace velk::drune {

enum class OpenAiReasoningEffort { None, Minimal, Low, Medium, High, XHigh };
enum class OpenAiGrammarSyntax { Lark, Regex };
enum class OpenAiToolChoiceMode { None, Auto, Required };
enum class OpenAiAllowedToolsMode { Auto, Required };

// The Responses tool choice uses the chat tool choice modes.
using OpenAiResponsesToolChoiceMode = OpenAiToolChoiceMode;

const record::Enumeration<OpenAiReasoningEffort>& describe(record::Tag<OpenAiReasoningEffort>);
const record::Enumeration<OpenAiGrammarSyntax>& describe(record::Tag<OpenAiGrammarSyntax>);
const record::Enumeration<OpenAiToolChoiceMode>& describe(record::Tag<OpenAiToolChoiceMode>);
const record::Enumeration<OpenAiAllowedToolsMode>& describe(record::Tag<OpenAiAllowedToolsMode>);

}  // namespace velk::drune
