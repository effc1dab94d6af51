// The eleven OpenAI Chat message views of velk.prompt. Each getter walks from
// the owner to its record (message, then content part, tool call or
// annotation); plain fields come from the records' declarations.
#include "python/submodules/chat_message_views.hpp"
#include "base/variant/variant_table.hpp"

#include <string>

#include "base/text/debug.hpp"
#include "drune/openai/chat_response.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using MsgKind = ChatMessageViewKind;
using MessageView = ChatMessageView<MsgKind::Message>;
using ContentView = ChatMessageView<MsgKind::Content>;
using PartView = ChatMessageView<MsgKind::Part>;
using ImageUrlView = ChatMessageView<MsgKind::ImageUrl>;
using InputAudioView = ChatMessageView<MsgKind::InputAudio>;
using FilePartView = ChatMessageView<MsgKind::FilePart>;
using ToolCallView = ChatMessageView<MsgKind::ToolCall>;
using FunctionCallView = ChatMessageView<MsgKind::FunctionCall>;
using AnnotationView = ChatMessageView<MsgKind::Annotation>;
using UrlCitationView = ChatMessageView<MsgKind::UrlCitation>;
using AudioView = ChatMessageView<MsgKind::Audio>;

struct ChatMsgOwnerMessage {
  std::size_t index;
  const drune::OpenAiChatMessage& operator()(const SharedProviderRequest& request) const {
    return std::get<drune::OpenAiChatRequest>(*request).messages.at(index);
  }
  const drune::OpenAiChatMessage& operator()(const SharedProviderResponse& response) const {
    return std::get<drune::OpenAiChatResponse>(*response).choices.at(index).message;
  }
};

template <MsgKind K>
const drune::OpenAiChatMessage& chat_msg_message(const ChatMessageView<K>& view) {
  return std::visit(ChatMsgOwnerMessage{view.source.message}, view.source.owner);
}

const drune::OpenAiMessageContent& chat_msg_content(const ChatMessageSource& source) {
  const auto& content = std::visit(ChatMsgOwnerMessage{source.message}, source.owner).content;
  if (!content) throw Panic("guarded");
  return *content;
}

const drune::OpenAiContentPart& chat_msg_part(const ChatMessageSource& source, std::size_t part) {
  const auto* parts = std::get_if<std::vector<drune::OpenAiContentPart>>(&chat_msg_content(source));
  if (parts == nullptr) throw Panic("internal error: entered unreachable code");
  return parts->at(part);
}

template <class Body, MsgKind K>
const Body& chat_msg_part_body(const ChatMessageView<K>& view) {
  const auto* body = std::get_if<Body>(&chat_msg_part(view.source, view.step));
  if (body == nullptr) throw Panic("internal error: entered unreachable code");
  return *body;
}

template <MsgKind K>
const drune::OpenAiToolCall& chat_msg_tool_call(const ChatMessageView<K>& view) {
  const auto& calls = chat_msg_message(view).tool_calls;
  if (!calls) throw Panic("guarded");
  return calls->at(view.step);
}

template <MsgKind K>
const drune::OpenAiMessageAnnotation& chat_msg_annotation(const ChatMessageView<K>& view) {
  return chat_msg_message(view).annotations.at(view.step);
}

const drune::OpenAiImageUrl& chat_msg_image_url(const ImageUrlView& view) {
  return chat_msg_part_body<drune::OpenAiImageUrlPart>(view).image_url;
}
const drune::OpenAiInputAudio& chat_msg_input_audio(const InputAudioView& view) {
  return chat_msg_part_body<drune::OpenAiInputAudioPart>(view).input_audio;
}
const drune::OpenAiFilePart& chat_msg_file(const FilePartView& view) {
  return chat_msg_part_body<drune::OpenAiFileContentPart>(view).file;
}
const drune::OpenAiToolFunctionCall& chat_msg_function(const FunctionCallView& view) {
  return chat_msg_tool_call(view).function;
}
const drune::OpenAiUrlCitation& chat_msg_url_citation(const UrlCitationView& view) {
  return chat_msg_annotation(view).url_citation;
}
const drune::OpenAiMessageAudio& chat_msg_audio(const AudioView& view) {
  const auto& audio = chat_msg_message(view).audio;
  if (!audio) throw Panic("guarded");
  return *audio;
}

// A view of kind To over the same message, at `step`.
template <MsgKind To, MsgKind From>
Ref chat_msg_child(const ChatMessageView<From>& view, std::size_t step) {
  return new_instance(ChatMessageView<To>{view.source, step});
}

template <MsgKind To, MsgKind From>
Ref chat_msg_children(const ChatMessageView<From>& view, std::size_t count) {
  return view_list(count, [&](std::size_t i) { return chat_msg_child<To>(view, i); });
}

// --- OpenAiChatMessage ----------------------------------------------------

Ref chat_msg_content_view(const MessageView& view) {
  if (!chat_msg_message(view).content) return Ref::borrow(Py_None);
  return chat_msg_child<MsgKind::Content>(view, 0);
}

Ref chat_msg_tool_calls(const MessageView& view) {
  const auto& calls = chat_msg_message(view).tool_calls;
  if (!calls) return Ref::borrow(Py_None);
  return chat_msg_children<MsgKind::ToolCall>(view, calls->size());
}

Ref chat_msg_annotations(const MessageView& view) {
  return chat_msg_children<MsgKind::Annotation>(view, chat_msg_message(view).annotations.size());
}

Ref chat_msg_audio_view(const MessageView& view) {
  if (!chat_msg_message(view).audio) return Ref::borrow(Py_None);
  return chat_msg_child<MsgKind::Audio>(view, 0);
}

std::string chat_msg_repr(const MessageView& view) {
  return "OpenAiChatMessage(role=" + text::debug_quoted(chat_msg_message(view).role) + ")";
}

// --- OpenAiMessageContent ---------------------------------------------------

std::string chat_msg_content_kind(const ContentView& view) {
  return std::holds_alternative<std::string>(chat_msg_content(view.source)) ? "text" : "parts";
}

std::string chat_msg_content_text(const ContentView& view) {
  const auto* text = std::get_if<std::string>(&chat_msg_content(view.source));
  if (text == nullptr) raise_wrong_variant("text", chat_msg_content_kind(view));
  return *text;
}

Ref chat_msg_content_parts(const ContentView& view) {
  const auto* parts = std::get_if<std::vector<drune::OpenAiContentPart>>(&chat_msg_content(view.source));
  if (parts == nullptr) raise_wrong_variant("parts", chat_msg_content_kind(view));
  return chat_msg_children<MsgKind::Part>(view, parts->size());
}

std::string chat_msg_content_repr(const ContentView& view) {
  return "OpenAiMessageContent(kind=" + text::debug_quoted(chat_msg_content_kind(view)) + ")";
}

// --- OpenAiContentPart ------------------------------------------------------

constexpr auto kChatMsgPartKinds = variant_table<drune::OpenAiContentPart>(
    variant_row<drune::OpenAiTextPart>("text"), variant_row<drune::OpenAiImageUrlPart>("image_url"),
    variant_row<drune::OpenAiInputAudioPart>("input_audio"), variant_row<drune::OpenAiFileContentPart>("file"));

std::string chat_msg_part_kind(const PartView& view) {
  return kChatMsgPartKinds[chat_msg_part(view.source, view.step).index()];
}

// The part's body when it is of the variant `expected`, else WrongVariant.
template <class Body>
const Body& chat_msg_part_as(const PartView& view, const char* expected) {
  const auto* body = std::get_if<Body>(&chat_msg_part(view.source, view.step));
  if (body == nullptr) raise_wrong_variant(expected, chat_msg_part_kind(view));
  return *body;
}

std::string chat_msg_part_as_text(const PartView& view) {
  return chat_msg_part_as<drune::OpenAiTextPart>(view, "text").text;
}
Ref chat_msg_part_as_image_url(const PartView& view) {
  chat_msg_part_as<drune::OpenAiImageUrlPart>(view, "image_url");
  return chat_msg_child<MsgKind::ImageUrl>(view, view.step);
}
Ref chat_msg_part_as_input_audio(const PartView& view) {
  chat_msg_part_as<drune::OpenAiInputAudioPart>(view, "input_audio");
  return chat_msg_child<MsgKind::InputAudio>(view, view.step);
}
Ref chat_msg_part_as_file(const PartView& view) {
  chat_msg_part_as<drune::OpenAiFileContentPart>(view, "file");
  return chat_msg_child<MsgKind::FilePart>(view, view.step);
}

std::string chat_msg_part_repr(const PartView& view) {
  return "OpenAiContentPart(kind=" + text::debug_quoted(chat_msg_part_kind(view)) + ")";
}

// --- Tool calls, annotations and audio --------------------------------------

std::string chat_msg_tool_call_kind(const ToolCallView& view) { return chat_msg_tool_call(view).kind; }
Ref chat_msg_tool_call_function(const ToolCallView& view) {
  chat_msg_tool_call(view);
  return chat_msg_child<MsgKind::FunctionCall>(view, view.step);
}
std::string chat_msg_tool_call_repr(const ToolCallView& view) {
  return "OpenAiToolCall(id=" + text::debug_quoted(chat_msg_tool_call(view).id) + ")";
}
std::string chat_msg_function_repr(const FunctionCallView& view) {
  return "OpenAiToolFunctionCall(name=" + text::debug_quoted(chat_msg_function(view).name) + ")";
}

std::string chat_msg_annotation_kind(const AnnotationView& view) { return chat_msg_annotation(view).kind; }
Ref chat_msg_annotation_url_citation(const AnnotationView& view) {
  chat_msg_annotation(view);
  return chat_msg_child<MsgKind::UrlCitation>(view, view.step);
}
std::string chat_msg_annotation_repr(const AnnotationView& view) {
  return "OpenAiMessageAnnotation(kind=" + text::debug_quoted(chat_msg_annotation(view).kind) + ")";
}

std::string chat_msg_audio_repr(const AudioView& view) {
  return "OpenAiMessageAudio(id=" + text::debug_quoted(chat_msg_audio(view).id) + ")";
}

template <MsgKind K>
std::string chat_msg_bare_repr(const ChatMessageView<K>&) {
  return class_spec<ChatMessageView<K>>().name;
}

}  // namespace

template <>
const ClassSpec& class_spec<MessageView>() {
  static const ClassSpec spec =
      ClassBuilder<MessageView>("OpenAiChatMessage", "velk.prompt",
                                "One `OpenAI` Chat message, from a request's `messages` or a response choice.")
          .not_subclassable()
          .record_properties<&chat_msg_message<MsgKind::Message>>()
          .property_doc("role", "The `role`: `\"system\"`, `\"user\"`, `\"assistant\"`, `\"tool\"`, or another.")
          .property_doc("name", "The participant `name`.")
          .property_doc("tool_call_id", "The `tool_call_id` a `tool` message answers.")
          .property_doc("refusal", "The assistant `refusal` text.")
          .getter<&chat_msg_content_view, "velk.prompt.OpenAiMessageContent | None">(
              "content", "The `content`, or `None` when absent.")
          .getter<&chat_msg_tool_calls, "list[velk.prompt.OpenAiToolCall] | None">(
              "tool_calls", "The assistant `tool_calls`, or `None` when absent.")
          .getter<&chat_msg_annotations, "list[velk.prompt.OpenAiMessageAnnotation]">(
              "annotations", "The `annotations` list, empty when absent.")
          .getter<&chat_msg_audio_view, "velk.prompt.OpenAiMessageAudio | None">(
              "audio", "The assistant `audio` output, or `None` when absent.")
          .repr<&chat_msg_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ContentView>() {
  static const ClassSpec spec =
      ClassBuilder<ContentView>("OpenAiMessageContent", "velk.prompt",
                                "`OpenAI` Chat message content: either a string or a list of parts.")
          .not_subclassable()
          .getter<&chat_msg_content_kind>("kind", "`\"text\"` or `\"parts\"`.")
          .method<"as_text()", &chat_msg_content_text>(variant_method_doc("Return the string content."))
          .method<"as_parts() -> list[velk.prompt.OpenAiContentPart]", &chat_msg_content_parts>(
              variant_method_doc("Return the content parts when `kind` is `\"parts\"`."))
          .repr<&chat_msg_content_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<PartView>() {
  static const ClassSpec spec =
      ClassBuilder<PartView>("OpenAiContentPart", "velk.prompt", "One part of `OpenAI` Chat message content.")
          .not_subclassable()
          .getter<&chat_msg_part_kind>("kind", "`\"text\"`, `\"image_url\"`, `\"input_audio\"`, or `\"file\"`.")
          .method<"as_text()", &chat_msg_part_as_text>(variant_method_doc("Return the `text` of a `\"text\"` part."))
          .method<"as_image_url() -> velk.prompt.OpenAiImageUrl", &chat_msg_part_as_image_url>(
              variant_method_doc("Return the `image_url` of an `\"image_url\"` part."))
          .method<"as_input_audio() -> velk.prompt.OpenAiInputAudio", &chat_msg_part_as_input_audio>(
              variant_method_doc("Return the `input_audio` of an `\"input_audio\"` part."))
          .method<"as_file() -> velk.prompt.OpenAiFilePart", &chat_msg_part_as_file>(
              variant_method_doc("Return the `file` of a `\"file\"` part."))
          .repr<&chat_msg_part_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ImageUrlView>() {
  static const ClassSpec spec =
      ClassBuilder<ImageUrlView>("OpenAiImageUrl", "velk.prompt",
                                 "The `image_url` object of an `OpenAI` Chat image part.")
          .not_subclassable()
          .record_properties<&chat_msg_image_url>()
          .property_doc("url", "The image `url`, possibly a `data:` URL.")
          .property_doc("detail", "The `detail` level, such as `\"low\"`, `\"high\"`, or `\"auto\"`.")
          .repr<&chat_msg_bare_repr<MsgKind::ImageUrl>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<InputAudioView>() {
  static const ClassSpec spec = ClassBuilder<InputAudioView>("OpenAiInputAudio", "velk.prompt",
                                                             "The `input_audio` object of an `OpenAI` Chat audio part.")
                                    .not_subclassable()
                                    .record_properties<&chat_msg_input_audio>()
                                    .property_doc("data", "The base64 audio `data`.")
                                    .property_doc("format", "The audio `format`, such as `\"wav\"` or `\"mp3\"`.")
                                    .repr<&chat_msg_bare_repr<MsgKind::InputAudio>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<FilePartView>() {
  static const ClassSpec spec =
      ClassBuilder<FilePartView>("OpenAiFilePart", "velk.prompt", "The `file` object of an `OpenAI` Chat file part.")
          .not_subclassable()
          .record_properties<&chat_msg_file>()
          .property_doc("file_id", "The uploaded `file_id`.")
          .property_doc("file_data", "The inline `file_data`, a base64 `data:` URL.")
          .property_doc("filename", "The `filename`.")
          .repr<&chat_msg_bare_repr<MsgKind::FilePart>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolCallView>() {
  static const ClassSpec spec =
      ClassBuilder<ToolCallView>("OpenAiToolCall", "velk.prompt",
                                 "One entry of an `OpenAI` Chat assistant message's `tool_calls`.")
          .not_subclassable()
          .record_properties<&chat_msg_tool_call<MsgKind::ToolCall>>({.leave_out = {"type"}})
          .property_doc("id", "The tool call `id`; a `tool` message answers it by this id.")
          .getter<&chat_msg_tool_call_kind>("kind", "The call `type`, such as `\"function\"`.")
          .getter<&chat_msg_tool_call_function, "velk.prompt.OpenAiToolFunctionCall">("function",
                                                                                      "The called `function`.")
          .repr<&chat_msg_tool_call_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<FunctionCallView>() {
  static const ClassSpec spec =
      ClassBuilder<FunctionCallView>("OpenAiToolFunctionCall", "velk.prompt",
                                     "The `function` object of an `OpenAI` Chat tool call.")
          .not_subclassable()
          .record_properties<&chat_msg_function>()
          .property_doc("name", "The function `name`.")
          .property_doc("arguments", "The `arguments` as the model's JSON string, not parsed.")
          .repr<&chat_msg_function_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnnotationView>() {
  static const ClassSpec spec =
      ClassBuilder<AnnotationView>("OpenAiMessageAnnotation", "velk.prompt",
                                   "One entry of an `OpenAI` Chat message's `annotations`.")
          .not_subclassable()
          .getter<&chat_msg_annotation_kind>("kind", "The annotation `type`, such as `\"url_citation\"`.")
          .getter<&chat_msg_annotation_url_citation, "velk.prompt.OpenAiUrlCitation">("url_citation",
                                                                                      "The `url_citation` object.")
          .repr<&chat_msg_annotation_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<UrlCitationView>() {
  static const ClassSpec spec =
      ClassBuilder<UrlCitationView>("OpenAiUrlCitation", "velk.prompt",
                                    "A web citation inside an `OpenAI` Chat message.")
          .not_subclassable()
          .record_properties<&chat_msg_url_citation>()
          .property_doc("url", "The cited `url`.")
          .property_doc("title", "The cited page `title`.")
          .property_doc("start_index", "The `start_index` of the cited span in the message content.")
          .property_doc("end_index", "The `end_index` of the cited span in the message content.")
          .repr<&chat_msg_bare_repr<MsgKind::UrlCitation>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AudioView>() {
  static const ClassSpec spec =
      ClassBuilder<AudioView>("OpenAiMessageAudio", "velk.prompt",
                              "The `audio` output of an `OpenAI` Chat assistant message.")
          .not_subclassable()
          .record_properties<&chat_msg_audio>()
          .property_doc("id", "The audio response `id`.")
          .property_doc("expires_at", "The `expires_at` Unix timestamp after which the audio is unavailable.")
          .property_doc("data", "The base64 audio `data`.")
          .property_doc("transcript", "The audio `transcript`.")
          .repr<&chat_msg_audio_repr>()
          .build();
  return spec;
}

void add_chat_message_classes(PyObject* module) {
  add_class<MessageView>(module);
  add_class<ContentView>(module);
  add_class<PartView>(module);
  add_class<ImageUrlView>(module);
  add_class<InputAudioView>(module);
  add_class<FilePartView>(module);
  add_class<ToolCallView>(module);
  add_class<FunctionCallView>(module);
  add_class<AnnotationView>(module);
  add_class<UrlCitationView>(module);
  add_class<AudioView>(module);
}

}  // namespace velk::python
