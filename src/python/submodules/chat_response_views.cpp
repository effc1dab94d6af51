// The OpenAI Chat completion views of velk.prompt. Plain fields come from the
// records' declarations; choices, their messages and the usage views are here.
#include "python/submodules/chat_response_views.hpp"

#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "drune/openai/chat_response.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/chat_message_views.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using CrKind = ChatReplyKind;
template <CrKind K>
using CrView = ChatReplyPart<K>;

template <class Value>
const Value& chat_reply_present(const std::optional<Value>& member) {
  if (!member) throw Panic("guarded");
  return *member;
}

template <CrKind K>
const drune::OpenAiChatResponse& chat_reply(const CrView<K>& view) {
  const auto* reply = std::get_if<drune::OpenAiChatResponse>(view.response.get());
  if (reply == nullptr) throw Panic("internal error: entered unreachable code");
  return *reply;
}
template <CrKind K>
const drune::OpenAiChatChoice& chat_reply_choice(const CrView<K>& view) {
  return chat_reply(view).choices.at(view.choice);
}
const drune::OpenAiChatLogprobs& chat_reply_logprobs(const CrView<CrKind::Logprobs>& view) {
  return chat_reply_present(chat_reply_choice(view).logprobs);
}
template <CrKind K>
const drune::OpenAiUsage& chat_reply_usage(const CrView<K>& view) {
  return chat_reply_present(chat_reply(view).usage);
}
const drune::OpenAiPromptTokensDetails& chat_reply_prompt_details(const CrView<CrKind::PromptDetails>& view) {
  return chat_reply_present(chat_reply_usage(view).prompt_tokens_details);
}
const drune::OpenAiCompletionTokensDetails& chat_reply_completion_details(
    const CrView<CrKind::CompletionDetails>& view) {
  return chat_reply_present(chat_reply_usage(view).completion_tokens_details);
}

template <CrKind To, CrKind From>
Ref chat_reply_child(const CrView<From>& view) {
  return new_instance(CrView<To>{view.response, view.choice});
}

Ref chat_reply_choices(const CrView<CrKind::Response>& view) {
  return view_list(chat_reply(view).choices.size(), [&](std::size_t i) {
    return new_instance(CrView<CrKind::Choice>{view.response, i});
  });
}
Ref chat_reply_usage_view(const CrView<CrKind::Response>& view) {
  return optional_view(chat_reply(view).usage, [&] { return chat_reply_child<CrKind::Usage>(view); });
}
std::string chat_reply_repr(const CrView<CrKind::Response>& view) {
  const auto& reply = chat_reply(view);
  return "OpenAiChatResponse(id=" + text::debug_quoted(reply.id) + ", model=" + text::debug_quoted(reply.model) + ")";
}

Ref chat_reply_message(const CrView<CrKind::Choice>& view) {
  chat_reply_choice(view);
  return new_instance(ChatMessageObject{{view.response, view.choice}, 0});
}
Ref chat_reply_logprobs_view(const CrView<CrKind::Choice>& view) {
  return optional_view(chat_reply_choice(view).logprobs, [&] { return chat_reply_child<CrKind::Logprobs>(view); });
}
std::string chat_reply_choice_repr(const CrView<CrKind::Choice>& view) {
  const auto& choice = chat_reply_choice(view);
  const std::string reason =
      choice.finish_reason ? "Some(" + text::debug_quoted(*choice.finish_reason) + ")" : std::string("None");
  return "OpenAiChatChoice(index=" + std::to_string(choice.index) + ", finish_reason=" + reason + ")";
}

Ref chat_reply_prompt_details_view(const CrView<CrKind::Usage>& view) {
  return optional_view(chat_reply_usage(view).prompt_tokens_details,
                       [&] { return chat_reply_child<CrKind::PromptDetails>(view); });
}
Ref chat_reply_completion_details_view(const CrView<CrKind::Usage>& view) {
  return optional_view(chat_reply_usage(view).completion_tokens_details,
                       [&] { return chat_reply_child<CrKind::CompletionDetails>(view); });
}
std::string chat_reply_usage_repr(const CrView<CrKind::Usage>& view) {
  const auto& usage = chat_reply_usage(view);
  return "OpenAiUsage(prompt=" + std::to_string(usage.prompt_tokens) +
         ", completion=" + std::to_string(usage.completion_tokens) + ", total=" + std::to_string(usage.total_tokens) +
         ")";
}

template <class T>
std::string chat_reply_bare_repr(const T&) {
  return class_spec<T>().name;
}

template <class T>
ClassBuilder<T> chat_reply_class(std::string name, std::string doc) {
  return std::move(ClassBuilder<T>(std::move(name), "velk.prompt", std::move(doc)).not_subclassable());
}

constexpr const char* kChatReplyConversionErrors =
    "\n\n# Errors\nReturns a Velk error when the value cannot be converted to Python objects.";

}  // namespace

template <>
const ClassSpec& class_spec<CrView<CrKind::Response>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::Response>>("OpenAiChatResponse",
                                                 "Read-only view of an `OpenAI` Chat Completions response.")
          .record_properties<&chat_reply<CrKind::Response>>()
          .property_doc("id", "The completion `id`.")
          .property_doc("object", "The `object` type, `\"chat.completion\"` from `OpenAI`.")
          .property_doc("created", "The `created` Unix timestamp in seconds.")
          .property_doc("model", "The `model` that produced the completion.")
          .property_doc("system_fingerprint", "The `system_fingerprint` backend configuration id.")
          .property_doc("service_tier", "The `service_tier` that served the request.")
          .getter<&chat_reply_usage_view, "velk.prompt.OpenAiUsage | None">(
              "usage", "The token `usage`, or `None` when the provider omitted it.")
          .getter<&chat_reply_choices, "list[velk.prompt.OpenAiChatChoice]">("choices", "The `choices` list.")
          .repr<&chat_reply_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CrView<CrKind::Choice>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::Choice>>("OpenAiChatChoice",
                                               "One entry of an `OpenAI` Chat response's `choices`.")
          .record_properties<&chat_reply_choice<CrKind::Choice>>()
          .property_doc("index", "The choice `index`.")
          .property_doc("finish_reason", "The `finish_reason`, such as `\"stop\"`, `\"length\"`, or `\"tool_calls\"`.")
          .getter<&chat_reply_message, "velk.prompt.OpenAiChatMessage">("message", "The generated `message`.")
          .getter<&chat_reply_logprobs_view, "velk.prompt.OpenAiChatLogprobs | None">(
              "logprobs", "The `logprobs`, or `None` when not requested.")
          .repr<&chat_reply_choice_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CrView<CrKind::Logprobs>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::Logprobs>>("OpenAiChatLogprobs", "The `logprobs` of an `OpenAI` Chat choice.")
          .record_properties<&chat_reply_logprobs>()
          .property_doc("content", std::string("The per-token `content` entries as dictionaries; empty when absent.") +
                                       kChatReplyConversionErrors)
          .property_doc("refusal", std::string("The per-token `refusal` entries as dictionaries; empty when absent.") +
                                       kChatReplyConversionErrors)
          .repr<&chat_reply_bare_repr<CrView<CrKind::Logprobs>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CrView<CrKind::Usage>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::Usage>>("OpenAiUsage", "The `usage` object of an `OpenAI` Chat response.")
          .record_properties<&chat_reply_usage<CrKind::Usage>>()
          .property_doc("prompt_tokens", "The `prompt_tokens` count.")
          .property_doc("completion_tokens", "The `completion_tokens` count.")
          .property_doc("total_tokens", "The `total_tokens` count.")
          .getter<&chat_reply_prompt_details_view, "velk.prompt.OpenAiPromptTokensDetails | None">(
              "prompt_tokens_details", "The `prompt_tokens_details` breakdown, when present.")
          .getter<&chat_reply_completion_details_view, "velk.prompt.OpenAiCompletionTokensDetails | None">(
              "completion_tokens_details", "The `completion_tokens_details` breakdown, when present.")
          .repr<&chat_reply_usage_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CrView<CrKind::PromptDetails>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::PromptDetails>>("OpenAiPromptTokensDetails",
                                                      "The `prompt_tokens_details` of an `OpenAI` Chat usage object.")
          .record_properties<&chat_reply_prompt_details>()
          .property_doc("audio_tokens", "The `audio_tokens` count.")
          .property_doc("cached_tokens", "The `cached_tokens` count served from the prompt cache.")
          .repr<&chat_reply_bare_repr<CrView<CrKind::PromptDetails>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<CrView<CrKind::CompletionDetails>>() {
  static const ClassSpec spec =
      chat_reply_class<CrView<CrKind::CompletionDetails>>(
          "OpenAiCompletionTokensDetails", "The `completion_tokens_details` of an `OpenAI` Chat usage object.")
          .record_properties<&chat_reply_completion_details>()
          .property_doc("accepted_prediction_tokens", "The `accepted_prediction_tokens` count.")
          .property_doc("audio_tokens", "The `audio_tokens` count.")
          .property_doc("reasoning_tokens", "The `reasoning_tokens` count.")
          .property_doc("rejected_prediction_tokens", "The `rejected_prediction_tokens` count.")
          .repr<&chat_reply_bare_repr<CrView<CrKind::CompletionDetails>>>()
          .build();
  return spec;
}

void add_chat_response_classes(PyObject* module) {
  add_class<CrView<CrKind::Response>>(module);
  add_class<CrView<CrKind::Choice>>(module);
  add_class<CrView<CrKind::Logprobs>>(module);
  add_class<CrView<CrKind::Usage>>(module);
  add_class<CrView<CrKind::PromptDetails>>(module);
  add_class<CrView<CrKind::CompletionDetails>>(module);
}

}  // namespace velk::python
