// The OpenAI Responses views of velk.prompt. Plain fields come from the
// records' declarations; variants, child views and fixed texts are here.
#include "python/submodules/responses_views.hpp"
#include "base/variant/variant_table.hpp"

#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/request_views.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using RqKind = ResponsesRequestPartKind;
template <RqKind K>
using RqView = ResponsesRequestPart<K>;
using RsKind = ResponsesResponsePartKind;
template <RsKind K>
using RsView = ResponsesResponsePart<K>;

[[noreturn]] void responses_unreachable() { throw Panic("internal error: entered unreachable code"); }

template <class Value, class Variant>
const Value& responses_variant(const Variant& variant) {
  const auto* value = std::get_if<Value>(&variant);
  if (value == nullptr) responses_unreachable();
  return *value;
}

template <class Value>
const Value& responses_present(const std::optional<Value>& member) {
  if (!member) throw Panic("guarded");
  return *member;
}

template <RqKind K>
const drune::OpenAiResponsesRequest& responses_request(const RqView<K>& view) {
  return responses_variant<drune::OpenAiResponsesRequest>(*view.request);
}

template <RqKind K>
const drune::OpenAiResponsesToolChoice& responses_choice(const RqView<K>& view) {
  return responses_present(responses_request(view).tool_choice);
}

template <class Choice, RqKind K>
const Choice& responses_choice_as(const RqView<K>& view) {
  return responses_variant<Choice>(responses_choice(view));
}

template <RqKind K>
const drune::OpenAiResponsesTool& responses_tool(const RqView<K>& view) {
  return responses_present(responses_request(view).tools).at(view.index);
}

const drune::OpenAiResponsesGrammar& responses_grammar(const RqView<RqKind::Grammar>& view) {
  const auto& custom = responses_variant<drune::OpenAiResponsesCustomTool>(responses_tool(view));
  return responses_variant<drune::OpenAiResponsesGrammarToolFormat>(responses_present(custom.format)).grammar;
}

template <RsKind K>
const drune::OpenAiResponsesResponse& responses_response(const RsView<K>& view) {
  return responses_variant<drune::OpenAiResponsesResponse>(*view.response);
}
template <RsKind K>
const drune::OpenAiResponsesUsage& responses_usage(const RsView<K>& view) {
  return responses_present(responses_response(view).usage);
}
const drune::OpenAiResponsesInputTokensDetails& responses_input_details(const RsView<RsKind::InputDetails>& view) {
  return responses_present(responses_usage(view).input_tokens_details);
}
const drune::OpenAiResponsesOutputTokensDetails& responses_output_details(const RsView<RsKind::OutputDetails>& view) {
  return responses_present(responses_usage(view).output_tokens_details);
}

template <std::size_t N>
std::string responses_kind_text(std::size_t index, const std::array<const char*, N>& kinds) {
  return kinds[index];
}

template <class T>
std::string responses_bare_repr(const T&) {
  return class_spec<T>().name;
}

// --- OpenAiResponsesToolChoice and its variants ---------------------------

constexpr auto kResponsesChoiceKinds = variant_table<drune::OpenAiResponsesToolChoice>(
    variant_row<drune::OpenAiResponsesToolChoiceMode>("mode"),
    variant_row<drune::OpenAiResponsesAllowedToolsChoice>("allowed"),
    variant_row<drune::OpenAiResponsesHostedToolChoice>("hosted"),
    variant_row<drune::OpenAiResponsesFunctionToolChoice>("function"),
    variant_row<drune::OpenAiResponsesMcpToolChoice>("mcp"),
    variant_row<drune::OpenAiResponsesCustomToolChoice>("custom"),
    variant_row<drune::OpenAiResponsesApplyPatchToolChoice>("apply_patch"),
    variant_row<drune::OpenAiResponsesShellToolChoice>("shell"));

std::string responses_choice_kind(const RqView<RqKind::ToolChoice>& view) {
  return kResponsesChoiceKinds[responses_choice(view).index()];
}

// The variant Choice of the tool choice, or WrongVariant naming `expected`.
template <class Choice>
void responses_choice_expect(const RqView<RqKind::ToolChoice>& view, const char* expected) {
  if (!std::holds_alternative<Choice>(responses_choice(view))) {
    raise_wrong_variant(expected, responses_choice_kind(view));
  }
}

Ref responses_choice_as_mode(const RqView<RqKind::ToolChoice>& view) {
  responses_choice_expect<drune::OpenAiResponsesToolChoiceMode>(view, "mode");
  return written_value_into_python(std::get<drune::OpenAiResponsesToolChoiceMode>(responses_choice(view)));
}

template <class Choice, RqKind To>
Ref responses_choice_view(const RqView<RqKind::ToolChoice>& view, const char* expected) {
  responses_choice_expect<Choice>(view, expected);
  return new_instance(RqView<To>{view.request, 0});
}
Ref responses_choice_as_hosted(const RqView<RqKind::ToolChoice>& view) {
  return responses_choice_view<drune::OpenAiResponsesHostedToolChoice, RqKind::HostedChoice>(view, "hosted");
}
Ref responses_choice_as_function(const RqView<RqKind::ToolChoice>& view) {
  return responses_choice_view<drune::OpenAiResponsesFunctionToolChoice, RqKind::FunctionChoice>(view, "function");
}
Ref responses_choice_as_allowed(const RqView<RqKind::ToolChoice>& view) {
  return responses_choice_view<drune::OpenAiResponsesAllowedToolsChoice, RqKind::AllowedChoice>(view, "allowed");
}
Ref responses_choice_as_mcp(const RqView<RqKind::ToolChoice>& view) {
  return responses_choice_view<drune::OpenAiResponsesMcpToolChoice, RqKind::McpChoice>(view, "mcp");
}
Ref responses_choice_as_custom(const RqView<RqKind::ToolChoice>& view) {
  return responses_choice_view<drune::OpenAiResponsesCustomToolChoice, RqKind::CustomChoice>(view, "custom");
}
ResponsesApplyPatchChoiceView responses_choice_as_apply_patch(const RqView<RqKind::ToolChoice>& view) {
  responses_choice_expect<drune::OpenAiResponsesApplyPatchToolChoice>(view, "apply_patch");
  return {};
}
ResponsesShellChoiceView responses_choice_as_shell(const RqView<RqKind::ToolChoice>& view) {
  responses_choice_expect<drune::OpenAiResponsesShellToolChoice>(view, "shell");
  return {};
}
std::string responses_choice_repr(const RqView<RqKind::ToolChoice>& view) {
  return "OpenAiResponsesToolChoice(kind=" + text::debug_quoted(responses_choice_kind(view)) + ")";
}

const drune::OpenAiResponsesFunctionToolChoice& responses_function_choice(const RqView<RqKind::FunctionChoice>& view) {
  return responses_choice_as<drune::OpenAiResponsesFunctionToolChoice>(view);
}
const drune::OpenAiResponsesMcpToolChoice& responses_mcp_choice(const RqView<RqKind::McpChoice>& view) {
  return responses_choice_as<drune::OpenAiResponsesMcpToolChoice>(view);
}
const drune::OpenAiResponsesCustomToolChoice& responses_custom_choice(const RqView<RqKind::CustomChoice>& view) {
  return responses_choice_as<drune::OpenAiResponsesCustomToolChoice>(view);
}
const drune::OpenAiResponsesAllowedToolsChoice& responses_allowed_choice(const RqView<RqKind::AllowedChoice>& view) {
  return responses_choice_as<drune::OpenAiResponsesAllowedToolsChoice>(view);
}

// The `type` of a choice variant that stands for one fixed name.
template <auto Access, class View>
std::string responses_fixed_kind(const View& view) {
  return std::string(Access(view).kind.name());
}
std::string responses_hosted_kind(const RqView<RqKind::HostedChoice>& view) {
  return record::write_value(responses_choice_as<drune::OpenAiResponsesHostedToolChoice>(view).kind).get<std::string>();
}
std::string responses_hosted_repr(const RqView<RqKind::HostedChoice>& view) {
  return "OpenAiResponsesHostedToolChoice(kind=" + text::debug_quoted(responses_hosted_kind(view)) + ")";
}
std::string responses_function_choice_repr(const RqView<RqKind::FunctionChoice>& view) {
  return "OpenAiResponsesFunctionToolChoice(name=" + text::debug_quoted(responses_function_choice(view).name) + ")";
}
std::string responses_custom_choice_repr(const RqView<RqKind::CustomChoice>& view) {
  return "OpenAiResponsesCustomToolChoice(name=" + text::debug_quoted(responses_custom_choice(view).name) + ")";
}
std::string responses_apply_patch_kind(const ResponsesApplyPatchChoiceView&) { return "apply_patch"; }
std::string responses_shell_kind(const ResponsesShellChoiceView&) { return "shell"; }

// --- OpenAiResponsesTool, OpenAiResponsesGrammar, OpenAiResponsesText -----

constexpr auto kResponsesToolKinds = variant_table<drune::OpenAiResponsesTool>(
    variant_row<drune::OpenAiResponsesFunctionTool>("function"),
    variant_row<drune::OpenAiWebSearchPreviewTool>("web_search_preview"),
    variant_row<drune::OpenAiFileSearchTool>("file_search"),
    variant_row<drune::OpenAiCodeInterpreterTool>("code_interpreter"),
    variant_row<drune::OpenAiImageGenerationTool>("image_generation"), variant_row<drune::OpenAiMcpTool>("mcp"),
    variant_row<drune::OpenAiResponsesCustomTool>("custom"));

std::string responses_tool_kind(const RqView<RqKind::Tool>& view) {
  return kResponsesToolKinds[responses_tool(view).index()];
}
template <class Tool>
const Tool& responses_tool_as(const RqView<RqKind::Tool>& view, const char* expected) {
  const auto* tool = std::get_if<Tool>(&responses_tool(view));
  if (tool == nullptr) raise_wrong_variant(expected, responses_tool_kind(view));
  return *tool;
}
std::string responses_tool_function_name(const RqView<RqKind::Tool>& view) {
  return responses_tool_as<drune::OpenAiResponsesFunctionTool>(view, "function").name;
}
std::string responses_tool_mcp_server_label(const RqView<RqKind::Tool>& view) {
  return responses_tool_as<drune::OpenAiMcpTool>(view, "mcp").server_label;
}
std::string responses_tool_custom_name(const RqView<RqKind::Tool>& view) {
  return responses_tool_as<drune::OpenAiResponsesCustomTool>(view, "custom").name;
}
std::string responses_tool_repr(const RqView<RqKind::Tool>& view) {
  return "OpenAiResponsesTool(kind=" + text::debug_quoted(responses_tool_kind(view)) + ")";
}

constexpr auto kResponsesTextFormatKinds = variant_table<drune::OpenAiTextResponseFormat>(
    variant_row<drune::OpenAiTextFormatText>("text"), variant_row<drune::OpenAiTextFormatJsonObject>("json_object"),
    variant_row<drune::OpenAiTextFormatJsonSchema>("json_schema"));

std::optional<std::string> responses_text_format_kind(const RqView<RqKind::Text>& view) {
  const auto& format = responses_present(responses_request(view).text).format;
  if (!format) return std::nullopt;
  return responses_kind_text(format->index(), kResponsesTextFormatKinds);
}

// --- OpenAiResponseItem and OpenAiResponseContentPart ---------------------

constexpr auto kResponsesItemKinds = variant_table<drune::OpenAiResponseItem>(
    variant_row<drune::OpenAiMessageItem>("message"), variant_row<drune::OpenAiFunctionCallItem>("function_call"),
    variant_row<drune::OpenAiFunctionCallOutputItem>("function_call_output"),
    variant_row<drune::OpenAiReasoningItem>("reasoning"), variant_row<drune::OpenAiInputFileItem>("input_file"),
    variant_row<drune::OpenAiInputImageItem>("input_image"));

std::string responses_item_kind(const ResponsesItemView& view) { return kResponsesItemKinds[view.item.index()]; }

template <class Item>
const Item& responses_item_as(const ResponsesItemView& view, const char* expected) {
  const auto* item = std::get_if<Item>(&view.item);
  if (item == nullptr) raise_wrong_variant(expected, responses_item_kind(view));
  return *item;
}
std::string responses_item_message_role(const ResponsesItemView& view) {
  return responses_item_as<drune::OpenAiMessageItem>(view, "message").role;
}
std::string responses_item_call_name(const ResponsesItemView& view) {
  return responses_item_as<drune::OpenAiFunctionCallItem>(view, "function_call").name;
}
std::string responses_item_call_arguments(const ResponsesItemView& view) {
  return responses_item_as<drune::OpenAiFunctionCallItem>(view, "function_call").arguments;
}

// A text output as sent; a list of parts as the text of its text parts, in
// order and without separator.
std::string responses_item_call_output(const ResponsesItemView& view) {
  const auto& output = responses_item_as<drune::OpenAiFunctionCallOutputItem>(view, "function_call_output").output;
  if (const auto* text = std::get_if<std::string>(&output)) return *text;
  std::string joined;
  for (const auto& part : std::get<std::vector<drune::OpenAiResponseContentPart>>(output)) {
    if (const auto* input = std::get_if<drune::OpenAiInputTextPart>(&part)) joined += input->text;
    if (const auto* output_text = std::get_if<drune::OpenAiOutputTextPart>(&part)) joined += output_text->text;
  }
  return joined;
}
std::string responses_item_repr(const ResponsesItemView& view) {
  return "OpenAiResponseItem(kind=" + text::debug_quoted(responses_item_kind(view)) + ")";
}

constexpr auto kResponsesPartKinds = variant_table<drune::OpenAiResponseContentPart>(
    variant_row<drune::OpenAiInputTextPart>("input_text"), variant_row<drune::OpenAiOutputTextPart>("output_text"),
    variant_row<drune::OpenAiInputImagePart>("input_image"), variant_row<drune::OpenAiInputFilePart>("input_file"));

std::string responses_part_kind(const ResponsesContentPartView& view) { return kResponsesPartKinds[view.part.index()]; }
std::string responses_part_text(const ResponsesContentPartView& view) {
  if (const auto* input = std::get_if<drune::OpenAiInputTextPart>(&view.part)) return input->text;
  if (const auto* output = std::get_if<drune::OpenAiOutputTextPart>(&view.part)) return output->text;
  raise_wrong_variant("text", responses_part_kind(view));
}
std::string responses_part_repr(const ResponsesContentPartView& view) {
  return "OpenAiResponseContentPart(kind=" + text::debug_quoted(responses_part_kind(view)) + ")";
}

// --- The response and its usage -------------------------------------------

Ref responses_response_usage(const RsView<RsKind::Response>& view) {
  return optional_view(responses_response(view).usage,
                       [&] { return new_instance(RsView<RsKind::Usage>{view.response}); });
}
std::string responses_response_repr(const RsView<RsKind::Response>& view) {
  const auto& response = responses_response(view);
  return "OpenAiResponsesResponse(id=" + text::debug_quoted(response.id) +
         ", model=" + text::debug_quoted(response.model) + ")";
}
Ref responses_usage_input_details(const RsView<RsKind::Usage>& view) {
  return optional_view(responses_usage(view).input_tokens_details,
                       [&] { return new_instance(RsView<RsKind::InputDetails>{view.response}); });
}
Ref responses_usage_output_details(const RsView<RsKind::Usage>& view) {
  return optional_view(responses_usage(view).output_tokens_details,
                       [&] { return new_instance(RsView<RsKind::OutputDetails>{view.response}); });
}

constexpr const char* kResponsesCallOutputDoc =
    "Returns a `function_call_output` item's result as text.\n\n"
    "A text result is returned as sent. A content-parts result is projected\n"
    "to the concatenated text of its `input_text` and `output_text` parts, in\n"
    "order and with no separator; non-text parts are omitted. The item keeps\n"
    "the form it was sent in.\n\n"
    "# Errors\n\n"
    "Returns [`PromptBuilderError::WrongVariant`] when the item is not a `function_call_output`.";

template <class T>
ClassBuilder<T> responses_class(std::string name, std::string doc = {}) {
  return std::move(ClassBuilder<T>(std::move(name), "velk.prompt", std::move(doc)).not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<RqView<RqKind::ToolChoice>>() {
  static const ClassSpec spec =
      responses_class<RqView<RqKind::ToolChoice>>("OpenAiResponsesToolChoice")
          .getter<&responses_choice_kind>("kind")
          .method<"as_mode() -> str", &responses_choice_as_mode>("")
          .method<"as_hosted() -> velk.prompt.OpenAiResponsesHostedToolChoice", &responses_choice_as_hosted>("")
          .method<"as_function_choice() -> velk.prompt.OpenAiResponsesFunctionToolChoice",
                  &responses_choice_as_function>("")
          .method<"as_allowed() -> velk.prompt.OpenAiResponsesAllowedToolsChoice", &responses_choice_as_allowed>("")
          .method<"as_mcp() -> velk.prompt.OpenAiResponsesMcpToolChoice", &responses_choice_as_mcp>("")
          .method<"as_custom_choice() -> velk.prompt.OpenAiResponsesCustomToolChoice", &responses_choice_as_custom>("")
          .method<"as_apply_patch()", &responses_choice_as_apply_patch>("")
          .method<"as_shell()", &responses_choice_as_shell>("")
          .repr<&responses_choice_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::HostedChoice>>() {
  static const ClassSpec spec = responses_class<RqView<RqKind::HostedChoice>>("OpenAiResponsesHostedToolChoice")
                                    .getter<&responses_hosted_kind>("kind")
                                    .repr<&responses_hosted_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::FunctionChoice>>() {
  static const ClassSpec spec =
      responses_class<RqView<RqKind::FunctionChoice>>("OpenAiResponsesFunctionToolChoice")
          .getter<&responses_fixed_kind<&responses_function_choice, RqView<RqKind::FunctionChoice>>>("kind")
          .record_properties<&responses_function_choice>({.leave_out = {"type"}})
          .repr<&responses_function_choice_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::McpChoice>>() {
  static const ClassSpec spec =
      responses_class<RqView<RqKind::McpChoice>>("OpenAiResponsesMcpToolChoice")
          .getter<&responses_fixed_kind<&responses_mcp_choice, RqView<RqKind::McpChoice>>>("kind")
          .record_properties<&responses_mcp_choice>({.leave_out = {"type"}})
          .repr<&responses_bare_repr<RqView<RqKind::McpChoice>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::CustomChoice>>() {
  static const ClassSpec spec =
      responses_class<RqView<RqKind::CustomChoice>>("OpenAiResponsesCustomToolChoice")
          .getter<&responses_fixed_kind<&responses_custom_choice, RqView<RqKind::CustomChoice>>>("kind")
          .record_properties<&responses_custom_choice>({.leave_out = {"type"}})
          .repr<&responses_custom_choice_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::AllowedChoice>>() {
  static const ClassSpec spec =
      responses_class<RqView<RqKind::AllowedChoice>>("OpenAiResponsesAllowedToolsChoice")
          .getter<&responses_fixed_kind<&responses_allowed_choice, RqView<RqKind::AllowedChoice>>>("kind")
          .record_properties<&responses_allowed_choice>({.leave_out = {"type", "tools"}})
          .repr<&responses_bare_repr<RqView<RqKind::AllowedChoice>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ResponsesApplyPatchChoiceView>() {
  static const ClassSpec spec = responses_class<ResponsesApplyPatchChoiceView>("OpenAiResponsesApplyPatchToolChoice")
                                    .getter<&responses_apply_patch_kind>("kind")
                                    .repr<&responses_bare_repr<ResponsesApplyPatchChoiceView>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ResponsesShellChoiceView>() {
  static const ClassSpec spec = responses_class<ResponsesShellChoiceView>("OpenAiResponsesShellToolChoice")
                                    .getter<&responses_shell_kind>("kind")
                                    .repr<&responses_bare_repr<ResponsesShellChoiceView>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::Tool>>() {
  static const ClassSpec spec = responses_class<RqView<RqKind::Tool>>("OpenAiResponsesTool")
                                    .getter<&responses_tool_kind>("kind")
                                    .method<"as_function_name()", &responses_tool_function_name>("")
                                    .method<"as_mcp_server_label()", &responses_tool_mcp_server_label>("")
                                    .method<"as_custom_name()", &responses_tool_custom_name>("")
                                    .repr<&responses_tool_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::Grammar>>() {
  static const ClassSpec spec = responses_class<RqView<RqKind::Grammar>>("OpenAiResponsesGrammar")
                                    .record_properties<&responses_grammar>()
                                    .repr<&responses_bare_repr<RqView<RqKind::Grammar>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RqView<RqKind::Text>>() {
  static const ClassSpec spec = responses_class<RqView<RqKind::Text>>("OpenAiResponsesText")
                                    .getter<&responses_text_format_kind>("format_kind")
                                    .repr<&responses_bare_repr<RqView<RqKind::Text>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ResponsesItemView>() {
  static const ClassSpec spec =
      responses_class<ResponsesItemView>("OpenAiResponseItem",
                                         "Python projection of one `OpenAI` Responses input item.\n\n"
                                         "Owns a copy of the item rather than indexing the shared request, because\n"
                                         "text shorthand input has no stored item: `OpenAiResponsesRequest.input`\n"
                                         "materializes it as one user message, so every returned item stays valid\n"
                                         "independently of the request it came from.")
          .getter<&responses_item_kind>("kind")
          .method<"as_message_role()", &responses_item_message_role>("")
          .method<"as_function_call_name()", &responses_item_call_name>("")
          .method<"as_function_call_arguments()", &responses_item_call_arguments>("")
          .method<"as_function_call_output()", &responses_item_call_output>(kResponsesCallOutputDoc)
          .repr<&responses_item_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ResponsesContentPartView>() {
  static const ClassSpec spec = responses_class<ResponsesContentPartView>("OpenAiResponseContentPart")
                                    .getter<&responses_part_kind>("kind")
                                    .method<"as_text()", &responses_part_text>("")
                                    .repr<&responses_part_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RsView<RsKind::Response>>() {
  static const ClassSpec spec =
      responses_class<RsView<RsKind::Response>>("OpenAiResponsesResponse",
                                                "Read-only view of an `OpenAI` Responses response.")
          .record_properties<&responses_response<RsKind::Response>>({.leave_out = {"output"}})
          .property_doc("id", "The response `id`.")
          .property_doc("model", "The `model` that produced the response.")
          .property_doc("status", "The response `status`, such as `\"completed\"` or `\"incomplete\"`.")
          .getter<&responses_response_usage, "velk.prompt.OpenAiResponsesUsage | None">(
              "usage", "The token `usage`, or `None` when omitted.")
          .repr<&responses_response_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RsView<RsKind::Usage>>() {
  static const ClassSpec spec =
      responses_class<RsView<RsKind::Usage>>("OpenAiResponsesUsage",
                                             "The `usage` object of an `OpenAI` Responses response.")
          .record_properties<&responses_usage<RsKind::Usage>>()
          .property_doc("input_tokens", "The `input_tokens` count.")
          .property_doc("output_tokens", "The `output_tokens` count.")
          .property_doc("total_tokens", "The `total_tokens` count.")
          .getter<&responses_usage_input_details, "velk.prompt.OpenAiResponsesInputTokensDetails | None">(
              "input_tokens_details")
          .getter<&responses_usage_output_details, "velk.prompt.OpenAiResponsesOutputTokensDetails | None">(
              "output_tokens_details")
          .repr<&responses_bare_repr<RsView<RsKind::Usage>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RsView<RsKind::InputDetails>>() {
  static const ClassSpec spec = responses_class<RsView<RsKind::InputDetails>>("OpenAiResponsesInputTokensDetails")
                                    .record_properties<&responses_input_details>()
                                    .repr<&responses_bare_repr<RsView<RsKind::InputDetails>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RsView<RsKind::OutputDetails>>() {
  static const ClassSpec spec = responses_class<RsView<RsKind::OutputDetails>>("OpenAiResponsesOutputTokensDetails")
                                    .record_properties<&responses_output_details>()
                                    .repr<&responses_bare_repr<RsView<RsKind::OutputDetails>>>()
                                    .build();
  return spec;
}

void add_responses_classes(PyObject* module) {
  add_class<RqView<RqKind::Text>>(module);
  add_class<ReasoningView>(module);
  add_class<RqView<RqKind::ToolChoice>>(module);
  add_class<RqView<RqKind::AllowedChoice>>(module);
  add_class<RqView<RqKind::HostedChoice>>(module);
  add_class<RqView<RqKind::FunctionChoice>>(module);
  add_class<RqView<RqKind::McpChoice>>(module);
  add_class<RqView<RqKind::CustomChoice>>(module);
  add_class<ResponsesApplyPatchChoiceView>(module);
  add_class<ResponsesShellChoiceView>(module);
  add_class<ResponsesItemView>(module);
  add_class<ResponsesContentPartView>(module);
  add_class<RqView<RqKind::Tool>>(module);
  add_class<RqView<RqKind::Grammar>>(module);
  add_class<RsView<RsKind::Response>>(module);
  add_class<RsView<RsKind::Usage>>(module);
  add_class<RsView<RsKind::InputDetails>>(module);
  add_class<RsView<RsKind::OutputDetails>>(module);
}

}  // namespace velk::python
