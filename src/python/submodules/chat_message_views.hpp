#pragma once

// The views of velk.prompt over one OpenAI Chat message and what lies below
// it. The same message record sits in a request's `messages` and in the
// `message` of a response's choice, so each view holds either owner and the
// index that selects the message in it, plus at most one further index (a
// content part, a tool call or an annotation).

#include <cstddef>
#include <variant>

#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class ChatMessageViewKind {
  Message,
  Content,
  Part,
  ImageUrl,
  InputAudio,
  FilePart,
  ToolCall,
  FunctionCall,
  Annotation,
  UrlCitation,
  Audio,
};

// A request's `messages` element, or the `message` of a response's choice.
struct ChatMessageSource {
  std::variant<SharedProviderRequest, SharedProviderResponse> owner;
  std::size_t message = 0;
};

template <ChatMessageViewKind Kind>
struct ChatMessageView {
  ChatMessageSource source;
  std::size_t step = 0;
};

using ChatMessageObject = ChatMessageView<ChatMessageViewKind::Message>;

template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::Message>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::Content>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::Part>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::ImageUrl>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::InputAudio>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::FilePart>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::ToolCall>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::FunctionCall>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::Annotation>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::UrlCitation>>();
template <>
const ClassSpec& class_spec<ChatMessageView<ChatMessageViewKind::Audio>>();

// Adds the eleven message classes to the module.
void add_chat_message_classes(PyObject* module);

}  // namespace velk::python
