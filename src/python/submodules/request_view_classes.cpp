// The read-only request views of velk.prompt: `OpenAiResponsesRequest`,
// `OpenAiResponsesSettings`, `OpenAiReasoning`, `AnthropicMessagesRequest`,
// `AnthropicMessagesSettings`, `GeminiRequest` and `OpenAiChatRequest`.
// Plain fields are generated from the records' declarations; views of
// sub-records and lists of element views are written here.
#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "python/binding/panic.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/dialect_view_hooks.hpp"
#include "python/submodules/request_views.hpp"
#include "python/submodules/view_support.hpp"
#include "spec/prompt/responses_input_items.hpp"

namespace velk::python {
namespace {

// The body of a view's request; a view over another kind cannot be made.
template <class Body, RequestViewKind Kind>
const Body& request_view_body(const RequestView<Kind>& view) {
  return std::get<Body>(*view.request);
}

const drune::OpenAiResponsesRequest& responses_body(const ResponsesRequestView& view) {
  return request_view_body<drune::OpenAiResponsesRequest>(view);
}
const drune::OpenAiResponsesSettings& responses_settings(const ResponsesSettingsView& view) {
  return request_view_body<drune::OpenAiResponsesRequest>(view).settings;
}
const drune::OpenAiReasoning& responses_reasoning(const ReasoningView& view) {
  const auto& reasoning = request_view_body<drune::OpenAiResponsesRequest>(view).settings.reasoning;
  if (!reasoning) throw Panic("guarded");
  return *reasoning;
}
const drune::AnthropicMessagesRequest& anthropic_body(const AnthropicRequestView& view) {
  return request_view_body<drune::AnthropicMessagesRequest>(view);
}
const drune::AnthropicMessagesSettings& anthropic_settings(const AnthropicSettingsView& view) {
  return request_view_body<drune::AnthropicMessagesRequest>(view).settings;
}
const drune::GoogleGenerateContentRequest& gemini_body(const GeminiRequestView& view) {
  return request_view_body<drune::GoogleGenerateContentRequest>(view);
}
const drune::OpenAiChatRequest& chat_body(const ChatRequestView& view) {
  return request_view_body<drune::OpenAiChatRequest>(view);
}

// The elements of an optional list: none when it is absent.
template <class Value>
std::size_t request_list_size(const std::optional<std::vector<Value>>& list) {
  return list ? list->size() : 0;
}

Ref request_view_map_into_python(const Json& map) { return view_json_into_python(map); }

// --- OpenAiResponsesRequest ---------------------------------------------

Ref responses_input(const ResponsesRequestView& view) {
  const spec::InputItems items = spec::user_messages_from_input(responses_body(view).input);
  return view_list(items.items().size(), [&](std::size_t i) { return openai_response_item_view(items.items()[i]); });
}

Ref responses_text(const ResponsesRequestView& view) {
  return optional_view(responses_body(view).text, [&] { return openai_responses_text_view(view.request); });
}

Ref responses_tools(const ResponsesRequestView& view) {
  return view_list(request_list_size(responses_body(view).tools),
                   [&](std::size_t i) { return openai_responses_tool_view(view.request, i); });
}

Ref responses_tool_choice(const ResponsesRequestView& view) {
  return optional_view(responses_body(view).tool_choice,
                       [&] { return openai_responses_tool_choice_view(view.request); });
}

Ref responses_settings_view(const ResponsesRequestView& view) {
  return new_instance(ResponsesSettingsView{view.request});
}

std::string responses_request_repr(const ResponsesRequestView& view) {
  return "OpenAiResponsesRequest(model=" + text::debug_quoted(responses_body(view).model) + ")";
}

// --- OpenAiResponsesSettings and OpenAiReasoning -------------------------

Ref responses_settings_reasoning(const ResponsesSettingsView& view) {
  return optional_view(responses_settings(view).reasoning, [&] { return new_instance(ReasoningView{view.request}); });
}

Ref responses_settings_extra(const ResponsesSettingsView& view) {
  return request_view_map_into_python(responses_settings(view).extra);
}

std::string responses_settings_repr(const ResponsesSettingsView&) { return "OpenAiResponsesSettings"; }
std::string reasoning_repr(const ReasoningView&) { return "OpenAiReasoning"; }

// --- AnthropicMessagesRequest and AnthropicMessagesSettings ---------------

Ref anthropic_messages(const AnthropicRequestView& view) {
  return view_list(anthropic_body(view).messages.size(),
                   [&](std::size_t i) { return anthropic_message_view(view.request, i); });
}

Ref request_anthropic_system(const AnthropicRequestView& view) {
  return optional_view(anthropic_body(view).system, [&] { return anthropic_system_view(view.request); });
}

Ref anthropic_tools(const AnthropicRequestView& view) {
  return view_list(request_list_size(anthropic_body(view).tools),
                   [&](std::size_t i) { return anthropic_tool_view(view.request, i); });
}

Ref anthropic_output_config(const AnthropicRequestView& view) {
  return optional_view(anthropic_body(view).output_config, [&] { return anthropic_output_config_view(view.request); });
}

Ref anthropic_settings_view(const AnthropicRequestView& view) {
  return new_instance(AnthropicSettingsView{view.request});
}

std::string anthropic_request_repr(const AnthropicRequestView& view) {
  return "AnthropicMessagesRequest(model=" + text::debug_quoted(anthropic_body(view).model) + ")";
}

Ref anthropic_settings_thinking(const AnthropicSettingsView& view) {
  return optional_view(anthropic_settings(view).thinking, [&] { return anthropic_thinking_config_view(view.request); });
}

Ref anthropic_settings_extra(const AnthropicSettingsView& view) {
  return request_view_map_into_python(anthropic_settings(view).extra);
}

std::string anthropic_settings_repr(const AnthropicSettingsView&) { return "AnthropicMessagesSettings"; }

// --- GeminiRequest --------------------------------------------------------

Ref gemini_contents(const GeminiRequestView& view) {
  return view_list(gemini_body(view).contents.size(),
                   [&](std::size_t i) { return google_content_view(view.request, i); });
}

Ref gemini_system_instruction(const GeminiRequestView& view) {
  return optional_view(gemini_body(view).system_instruction,
                       [&] { return google_content_view(view.request, kGoogleSystemInstruction); });
}

Ref gemini_settings(const GeminiRequestView& view) {
  gemini_body(view);
  return google_generation_config_view(view.request);
}

std::string gemini_request_repr(const GeminiRequestView&) { return "GeminiRequest"; }

// --- OpenAiChatRequest ----------------------------------------------------

Ref chat_messages(const ChatRequestView& view) {
  return view_list(chat_body(view).messages.size(),
                   [&](std::size_t i) { return openai_chat_message_view(view.request, i); });
}

Ref chat_response_format(const ChatRequestView& view) {
  return optional_view(chat_body(view).response_format, [&] { return openai_response_format_view(view.request); });
}

Ref chat_stream_options(const ChatRequestView& view) {
  return optional_view(chat_body(view).stream_options, [&] { return openai_stream_options_view(view.request); });
}

Ref chat_tools(const ChatRequestView& view) {
  return view_list(request_list_size(chat_body(view).tools),
                   [&](std::size_t i) { return openai_tool_view(view.request, i); });
}

Ref request_chat_tool_choice(const ChatRequestView& view) {
  return optional_view(chat_body(view).tool_choice, [&] { return openai_chat_tool_choice_view(view.request); });
}

Ref chat_settings(const ChatRequestView& view) {
  chat_body(view);
  return openai_chat_settings_view(view.request);
}

std::string chat_request_repr(const ChatRequestView& view) {
  return "OpenAiChatRequest(model=" + text::debug_quoted(chat_body(view).model) + ")";
}

constexpr const char* kRequestViewModelDoc = "The `model` field.";

}  // namespace

template <>
const ClassSpec& class_spec<ResponsesRequestView>() {
  static const ClassSpec spec =
      ClassBuilder<ResponsesRequestView>("OpenAiResponsesRequest", "velk.prompt",
                                         "Read-only view of an `OpenAI` Responses request.")
          .not_subclassable()
          .own_record_properties<&responses_body>()
          .property_doc("model", kRequestViewModelDoc)
          .property_doc("instructions", "The `instructions` system text, or `None` when unset.")
          .getter<&responses_input, "list[velk.prompt.OpenAiResponseItem]">(
              "input", "Input items; text shorthand input is shown as its one user message.")
          .getter<&responses_text, "velk.prompt.OpenAiResponsesText | None">("text")
          .getter<&responses_tools, "list[velk.prompt.OpenAiResponsesTool]">("tools")
          .getter<&responses_tool_choice, "velk.prompt.OpenAiResponsesToolChoice | None">("tool_choice")
          .getter<&responses_settings_view, "velk.prompt.OpenAiResponsesSettings">("settings")
          .repr<&responses_request_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ResponsesSettingsView>() {
  static const ClassSpec spec =
      ClassBuilder<ResponsesSettingsView>("OpenAiResponsesSettings", "velk.prompt", "")
          .not_subclassable()
          .record_properties<&responses_settings>({.leave_out = {"include"}})
          .getter<&responses_settings_reasoning, "velk.prompt.OpenAiReasoning | None">("reasoning")
          .getter<&responses_settings_extra, "JsonObject">("extra")
          .repr<&responses_settings_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ReasoningView>() {
  static const ClassSpec spec = ClassBuilder<ReasoningView>("OpenAiReasoning", "velk.prompt", "")
                                    .not_subclassable()
                                    .record_properties<&responses_reasoning>({.leave_out = {"generate_summary"}})
                                    .repr<&reasoning_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicRequestView>() {
  static const ClassSpec spec =
      ClassBuilder<AnthropicRequestView>("AnthropicMessagesRequest", "velk.prompt",
                                         "Read-only view of an Anthropic Messages request.")
          .not_subclassable()
          .own_record_properties<&anthropic_body>({.leave_out = {"tool_choice"}})
          .property_doc("model", kRequestViewModelDoc)
          .getter<&anthropic_messages, "list[velk.prompt.AnthropicMessage]">("messages")
          .getter<&request_anthropic_system, "velk.prompt.AnthropicSystem | None">("system")
          .getter<&anthropic_tools, "list[velk.prompt.AnthropicTool]">("tools")
          .getter<&anthropic_output_config, "velk.prompt.AnthropicOutputConfig | None">("output_config")
          .getter<&anthropic_settings_view, "velk.prompt.AnthropicMessagesSettings">("settings")
          .repr<&anthropic_request_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicSettingsView>() {
  static const ClassSpec spec =
      ClassBuilder<AnthropicSettingsView>("AnthropicMessagesSettings", "velk.prompt", "")
          .not_subclassable()
          .record_properties<&anthropic_settings>({.leave_out = {"metadata"}})
          .getter<&anthropic_settings_thinking, "velk.prompt.AnthropicThinkingConfig | None">("thinking")
          .getter<&anthropic_settings_extra, "JsonObject">("extra")
          .repr<&anthropic_settings_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GeminiRequestView>() {
  static const ClassSpec spec =
      ClassBuilder<GeminiRequestView>("GeminiRequest", "velk.prompt",
                                      "Read-only view of a Gemini `GenerateContent` request.")
          .not_subclassable()
          .getter<&gemini_contents, "list[velk.prompt.GoogleContent]">("contents", "The `contents` turns, in order.")
          .getter<&gemini_system_instruction, "velk.prompt.GoogleContent | None">("system_instruction")
          .getter<&gemini_settings, "velk.prompt.GoogleGenerationConfig">("settings")
          .repr<&gemini_request_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ChatRequestView>() {
  static const ClassSpec spec =
      ClassBuilder<ChatRequestView>("OpenAiChatRequest", "velk.prompt",
                                    "Read-only view of an `OpenAI` Chat Completions request.")
          .not_subclassable()
          .own_record_properties<&chat_body>()
          .property_doc("model", kRequestViewModelDoc)
          .property_doc("stream", "The `stream` flag, or `None` when unset.")
          .property_doc("parallel_tool_calls", "The `parallel_tool_calls` flag, or `None` when unset.")
          .getter<&chat_messages, "list[velk.prompt.OpenAiChatMessage]">("messages", "The `messages` list, in order.")
          .getter<&chat_response_format, "velk.prompt.OpenAiResponseFormat | None">("response_format")
          .getter<&chat_stream_options, "velk.prompt.OpenAiStreamOptions | None">("stream_options")
          .getter<&chat_tools, "list[velk.prompt.OpenAiTool]">("tools")
          .getter<&request_chat_tool_choice, "velk.prompt.OpenAiChatToolChoice | None">("tool_choice")
          .getter<&chat_settings, "velk.prompt.OpenAiChatSettings">("settings")
          .repr<&chat_request_repr>()
          .build();
  return spec;
}

}  // namespace velk::python
