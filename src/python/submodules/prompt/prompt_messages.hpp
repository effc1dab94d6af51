#pragma once

// Conversation turns added to a prompt's native request in its own dialect.
// Every operation edits the prompt it is given (callers hand in a copy) and
// throws on failure.

#include <Python.h>

#include <string>
#include <string_view>

#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// The constructor's `messages`: a str is one user turn, each item of a list
// or tuple one user turn, any other object one user turn.
void append_messages(spec::PromptSpec& prompt, PyObject* messages);

// One turn: a str as text (role "assistant" or "user"), any other object as
// native content parts read from its JSON value (an array gives one part per
// element). The text placeholders are not rescanned for a structured turn.
void append_message(spec::PromptSpec& prompt, std::string_view role, PyObject* content);

// One text turn, then the prompt is rebuilt.
void append_text_message(spec::PromptSpec& prompt, std::string_view role, std::string text);

// The system text of the request (prepended for OpenAI Chat, replaced
// elsewhere), then the prompt is rebuilt.
void apply_system_text(spec::PromptSpec& prompt, std::string text);

// A tool result turn, then the prompt is rebuilt.
void append_tool_result(spec::PromptSpec& prompt, std::string tool_use_id, std::string content, bool is_error);

// RoleUnsupported for a request kind that takes no turns, naming the
// provider of the request kind.
[[noreturn]] void throw_role_unsupported(const spec::PromptSpec& prompt, std::string_view role);

}  // namespace velk::python
