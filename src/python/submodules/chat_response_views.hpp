#pragma once

// The views of velk.prompt over an OpenAI Chat completion: each holds the
// shared response and, below a choice, that choice's position.

#include <cstddef>

#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class ChatReplyKind { Response, Choice, Logprobs, Usage, PromptDetails, CompletionDetails };

template <ChatReplyKind Kind>
struct ChatReplyPart {
  SharedProviderResponse response;
  std::size_t choice = 0;
};

template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::Response>>();
template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::Choice>>();
template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::Logprobs>>();
template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::Usage>>();
template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::PromptDetails>>();
template <>
const ClassSpec& class_spec<ChatReplyPart<ChatReplyKind::CompletionDetails>>();

// Adds the six OpenAI Chat completion classes to the module.
void add_chat_response_classes(PyObject* module);

}  // namespace velk::python
