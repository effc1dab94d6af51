// The Anthropic Messages views of velk.prompt. Plain fields come from the
// records' declarations; variants, child views and renamed fields are here.
#include "python/submodules/anthropic_views.hpp"
#include "base/variant/variant_table.hpp"

#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using AnKind = AnthropicPartKind;
template <AnKind K>
using AnView = AnthropicRequestPart<K>;
using AnResultKind = AnthropicResultKind;
template <AnResultKind K>
using AnResult = AnthropicResponsePart<K>;

template <class Value, class Variant>
const Value& anthropic_variant(const Variant& variant) {
  const auto* value = std::get_if<Value>(&variant);
  if (value == nullptr) throw Panic("internal error: entered unreachable code");
  return *value;
}

template <class Value>
const Value& anthropic_present(const std::optional<Value>& member) {
  if (!member) throw Panic("guarded");
  return *member;
}

template <AnKind K>
const drune::AnthropicMessagesRequest& anthropic_request(const AnView<K>& view) {
  return anthropic_variant<drune::AnthropicMessagesRequest>(*view.request);
}
template <AnKind K>
const drune::AnthropicMessage& anthropic_message(const AnView<K>& view) {
  return anthropic_request(view).messages.at(view.index);
}
const drune::AnthropicContentBlock& anthropic_block(const AnView<AnKind::ContentBlock>& view) {
  return anthropic_message(view).content.at(view.block);
}
template <AnKind K>
const drune::AnthropicSystem& anthropic_system(const AnView<K>& view) {
  return anthropic_present(anthropic_request(view).system);
}
template <AnKind K>
const drune::AnthropicSystemTextBlock& anthropic_system_block(const AnView<K>& view) {
  const auto& blocks = anthropic_variant<std::vector<drune::AnthropicSystemBlock>>(anthropic_system(view));
  return std::get<drune::AnthropicSystemTextBlock>(blocks.at(view.index));
}
const drune::AnthropicCacheControl& anthropic_cache_control(const AnView<AnKind::CacheControl>& view) {
  return anthropic_present(anthropic_system_block(view).cache_control);
}
const drune::AnthropicTool& anthropic_tool(const AnView<AnKind::Tool>& view) {
  return anthropic_present(anthropic_request(view).tools).at(view.index);
}
const drune::AnthropicThinkingConfig& anthropic_thinking(const AnView<AnKind::ThinkingConfig>& view) {
  return anthropic_present(anthropic_request(view).settings.thinking);
}
const drune::AnthropicJsonSchemaFormat& anthropic_output_format(const AnView<AnKind::OutputConfig>& view) {
  return std::get<drune::AnthropicJsonSchemaFormat>(anthropic_present(anthropic_request(view).output_config).format);
}

template <AnResultKind K>
const drune::AnthropicMessagesResponse& anthropic_response(const AnResult<K>& view) {
  return anthropic_variant<drune::AnthropicMessagesResponse>(*view.response);
}
const drune::AnthropicUsage& anthropic_usage(const AnResult<AnResultKind::Usage>& view) {
  return anthropic_response(view).usage;
}

template <class T>
std::string anthropic_bare_repr(const T&) {
  return class_spec<T>().name;
}

// --- AnthropicMessage and AnthropicContentBlock ---------------------------

Ref anthropic_message_content(const AnView<AnKind::Message>& view) {
  return view_list(anthropic_message(view).content.size(), [&](std::size_t i) {
    return new_instance(AnView<AnKind::ContentBlock>{view.request, view.index, i});
  });
}
std::string anthropic_message_repr(const AnView<AnKind::Message>& view) {
  return "AnthropicMessage(role=" + text::debug_quoted(anthropic_message(view).role) + ")";
}

constexpr auto kAnthropicBlockKinds = variant_table<drune::AnthropicContentBlock>(
    variant_row<drune::AnthropicTextBlock>("text"), variant_row<drune::AnthropicImageBlock>("image"),
    variant_row<drune::AnthropicDocumentBlock>("document"), variant_row<drune::AnthropicThinkingBlock>("thinking"),
    variant_row<drune::AnthropicRedactedThinkingBlock>("redacted_thinking"),
    variant_row<drune::AnthropicToolUseBlock>("tool_use"), variant_row<drune::AnthropicToolResultBlock>("tool_result"));

std::string anthropic_block_kind(const AnView<AnKind::ContentBlock>& view) {
  return kAnthropicBlockKinds[anthropic_block(view).index()];
}
template <class Block>
const Block& anthropic_block_as(const AnView<AnKind::ContentBlock>& view, const char* expected) {
  const auto* block = std::get_if<Block>(&anthropic_block(view));
  if (block == nullptr) raise_wrong_variant(expected, anthropic_block_kind(view));
  return *block;
}
std::string anthropic_block_text(const AnView<AnKind::ContentBlock>& view) {
  return anthropic_block_as<drune::AnthropicTextBlock>(view, "text").text;
}
std::string anthropic_block_tool_use_id(const AnView<AnKind::ContentBlock>& view) {
  return anthropic_block_as<drune::AnthropicToolUseBlock>(view, "tool_use").id;
}
std::string anthropic_block_tool_use_name(const AnView<AnKind::ContentBlock>& view) {
  return anthropic_block_as<drune::AnthropicToolUseBlock>(view, "tool_use").name;
}
Ref anthropic_block_tool_use_input(const AnView<AnKind::ContentBlock>& view) {
  return view_json_into_python(anthropic_block_as<drune::AnthropicToolUseBlock>(view, "tool_use").input);
}
std::string anthropic_block_thinking(const AnView<AnKind::ContentBlock>& view) {
  return anthropic_block_as<drune::AnthropicThinkingBlock>(view, "thinking").thinking;
}
std::string anthropic_block_repr(const AnView<AnKind::ContentBlock>& view) {
  return "AnthropicContentBlock(kind=" + text::debug_quoted(anthropic_block_kind(view)) + ")";
}

// --- AnthropicSystem, its blocks and their cache control ------------------

constexpr auto kAnthropicSystemKinds = variant_table<drune::AnthropicSystem>(
    variant_row<std::string>("text"), variant_row<std::vector<drune::AnthropicSystemBlock>>("blocks"));

std::string anthropic_system_kind(const AnView<AnKind::System>& view) {
  return kAnthropicSystemKinds[anthropic_system(view).index()];
}
std::string anthropic_system_text(const AnView<AnKind::System>& view) {
  const auto* text = std::get_if<std::string>(&anthropic_system(view));
  if (text == nullptr) raise_wrong_variant("text", anthropic_system_kind(view));
  return *text;
}
Ref anthropic_system_blocks(const AnView<AnKind::System>& view) {
  const auto* blocks = std::get_if<std::vector<drune::AnthropicSystemBlock>>(&anthropic_system(view));
  if (blocks == nullptr) raise_wrong_variant("blocks", anthropic_system_kind(view));
  return view_list(blocks->size(), [&](std::size_t i) {
    return new_instance(AnView<AnKind::SystemBlock>{view.request, i});
  });
}
std::string anthropic_system_repr(const AnView<AnKind::System>& view) {
  return "AnthropicSystem(kind=" + text::debug_quoted(anthropic_system_kind(view)) + ")";
}

std::string anthropic_system_block_kind(const AnView<AnKind::SystemBlock>& view) {
  anthropic_system_block(view);
  return "text";
}
std::string anthropic_system_block_text(const AnView<AnKind::SystemBlock>& view) {
  return anthropic_system_block(view).text;
}
Ref anthropic_system_block_cache_control(const AnView<AnKind::SystemBlock>& view) {
  return optional_view(anthropic_system_block(view).cache_control, [&] {
    return new_instance(AnView<AnKind::CacheControl>{view.request, view.index});
  });
}

std::string anthropic_cache_control_kind(const AnView<AnKind::CacheControl>& view) {
  return anthropic_cache_control(view).kind;
}
std::string anthropic_cache_control_repr(const AnView<AnKind::CacheControl>& view) {
  return "AnthropicCacheControl(kind=" + text::debug_quoted(anthropic_cache_control(view).kind) + ")";
}

// --- Tools, thinking and output configuration -----------------------------

std::optional<std::string> anthropic_tool_kind(const AnView<AnKind::Tool>& view) { return anthropic_tool(view).kind; }
std::string anthropic_tool_repr(const AnView<AnKind::Tool>& view) {
  return "AnthropicTool(name=" + text::debug_quoted(anthropic_tool(view).name) + ")";
}
std::string anthropic_thinking_kind(const AnView<AnKind::ThinkingConfig>& view) {
  return anthropic_thinking(view).kind;
}
std::string anthropic_output_format_kind(const AnView<AnKind::OutputConfig>& view) {
  anthropic_output_format(view);
  return "json_schema";
}
Ref anthropic_output_schema(const AnView<AnKind::OutputConfig>& view) {
  return view_json_into_python(anthropic_output_format(view).schema);
}

// --- The response and its usage -------------------------------------------

std::string anthropic_response_type(const AnResult<AnResultKind::Response>& view) {
  return anthropic_response(view).kind;
}
Ref anthropic_response_usage(const AnResult<AnResultKind::Response>& view) {
  return new_instance(AnResult<AnResultKind::Usage>{view.response});
}
std::string anthropic_response_repr(const AnResult<AnResultKind::Response>& view) {
  const auto& response = anthropic_response(view);
  return "AnthropicMessagesResponse(id=" + text::debug_quoted(response.id) +
         ", model=" + text::debug_quoted(response.model) + ")";
}

// --- The owned records ----------------------------------------------------

constexpr auto kAnthropicImageSourceKinds = variant_table<drune::AnthropicImageSource>(
    variant_row<drune::AnthropicBase64Source>("base64"), variant_row<drune::AnthropicUrlSource>("url"),
    variant_row<drune::AnthropicFileIdSource>("file_id"));
constexpr auto kAnthropicDocumentSourceKinds = variant_table<drune::AnthropicDocumentSource>(
    variant_row<drune::AnthropicBase64Source>("base64"), variant_row<drune::AnthropicUrlSource>("url"),
    variant_row<drune::AnthropicFileIdSource>("file_id"), variant_row<drune::AnthropicPlainTextSource>("text"),
    variant_row<drune::AnthropicContentSource>("content"));
constexpr auto kAnthropicCitationKinds = variant_table<drune::AnthropicCitationV1>(
    variant_row<drune::AnthropicCharLocation>("char_location"),
    variant_row<drune::AnthropicPageLocation>("page_location"),
    variant_row<drune::AnthropicContentBlockLocation>("content_block_location"),
    variant_row<drune::AnthropicWebSearchResultLocation>("web_search_result_location"),
    variant_row<drune::AnthropicSearchResultLocation>("search_result_location"));
constexpr auto kAnthropicToolResultKinds = variant_table<drune::AnthropicToolResultContent>(
    variant_row<std::string>("text"), variant_row<std::vector<drune::AnthropicContentBlock>>("blocks"));

template <class Record, auto& Kinds>
std::string anthropic_owned_kind(const AnthropicOwnedRecord<Record>& owned) {
  return Kinds[owned.record.index()];
}
template <class Record, auto& Kinds>
std::string anthropic_owned_repr(const AnthropicOwnedRecord<Record>& owned) {
  return class_spec<AnthropicOwnedRecord<Record>>().name +
         "(kind=" + text::debug_quoted(anthropic_owned_kind<Record, Kinds>(owned)) + ")";
}
std::string anthropic_tool_result_text(const AnthropicOwnedRecord<drune::AnthropicToolResultContent>& owned) {
  const auto* text = std::get_if<std::string>(&owned.record);
  if (text == nullptr) raise_wrong_variant("text", kAnthropicToolResultKinds[owned.record.index()]);
  return *text;
}

template <class Record, auto& Kinds>
ClassSpec anthropic_owned_spec(std::string name) {
  return ClassBuilder<AnthropicOwnedRecord<Record>>(std::move(name), "velk.prompt", "")
      .not_subclassable()
      .template getter<&anthropic_owned_kind<Record, Kinds>>("kind")
      .template repr<&anthropic_owned_repr<Record, Kinds>>()
      .build();
}

template <class T>
ClassBuilder<T> anthropic_class(std::string name, std::string doc = {}) {
  return std::move(ClassBuilder<T>(std::move(name), "velk.prompt", std::move(doc)).not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<AnView<AnKind::Message>>() {
  static const ClassSpec spec = anthropic_class<AnView<AnKind::Message>>(
                                    "AnthropicMessage", "One entry of an Anthropic Messages request's `messages`.")
                                    .record_properties<&anthropic_message<AnKind::Message>>()
                                    .property_doc("role", "The `role`, `\"user\"` or `\"assistant\"`.")
                                    .getter<&anthropic_message_content, "list[velk.prompt.AnthropicContentBlock]">(
                                        "content", "The `content` blocks.")
                                    .repr<&anthropic_message_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::ContentBlock>>() {
  static const ClassSpec spec =
      anthropic_class<AnView<AnKind::ContentBlock>>("AnthropicContentBlock",
                                                    "One content block of an Anthropic message.")
          .getter<&anthropic_block_kind>(
              "kind",
              "The block `type`.\n\nOne of `\"text\"`, `\"image\"`, `\"document\"`, `\"thinking\"`, "
              "`\"redacted_thinking\"`, `\"tool_use\"`,\nor `\"tool_result\"`.")
          .method<"as_text()", &anthropic_block_text>(variant_method_doc("Return the `text` of a `\"text\"` block."))
          .method<"as_tool_use_id()", &anthropic_block_tool_use_id>("")
          .method<"as_tool_use_name()", &anthropic_block_tool_use_name>("")
          .method<"as_tool_use_input() -> JsonValue", &anthropic_block_tool_use_input>("")
          .method<"as_thinking()", &anthropic_block_thinking>("")
          .repr<&anthropic_block_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::System>>() {
  static const ClassSpec spec =
      anthropic_class<AnView<AnKind::System>>("AnthropicSystem")
          .getter<&anthropic_system_kind>("kind")
          .method<"as_text()", &anthropic_system_text>("")
          .method<"as_blocks() -> list[velk.prompt.AnthropicSystemBlock]", &anthropic_system_blocks>("")
          .repr<&anthropic_system_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::SystemBlock>>() {
  static const ClassSpec spec =
      anthropic_class<AnView<AnKind::SystemBlock>>("AnthropicSystemBlock")
          .getter<&anthropic_system_block_kind>("kind")
          .method<"as_text()", &anthropic_system_block_text>("")
          .getter<&anthropic_system_block_cache_control, "velk.prompt.AnthropicCacheControl | None">("cache_control")
          .repr<&anthropic_bare_repr<AnView<AnKind::SystemBlock>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::CacheControl>>() {
  static const ClassSpec spec = anthropic_class<AnView<AnKind::CacheControl>>("AnthropicCacheControl")
                                    .getter<&anthropic_cache_control_kind>("kind")
                                    .record_properties<&anthropic_cache_control>({.leave_out = {"type"}})
                                    .repr<&anthropic_cache_control_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::Tool>>() {
  static const ClassSpec spec = anthropic_class<AnView<AnKind::Tool>>("AnthropicTool")
                                    .record_properties<&anthropic_tool>({.leave_out = {"type", "cache_control"}})
                                    .getter<&anthropic_tool_kind>("kind")
                                    .repr<&anthropic_tool_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::ThinkingConfig>>() {
  static const ClassSpec spec = anthropic_class<AnView<AnKind::ThinkingConfig>>("AnthropicThinkingConfig")
                                    .getter<&anthropic_thinking_kind>("kind")
                                    .record_properties<&anthropic_thinking>({.leave_out = {"type"}})
                                    .repr<&anthropic_bare_repr<AnView<AnKind::ThinkingConfig>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnView<AnKind::OutputConfig>>() {
  static const ClassSpec spec = anthropic_class<AnView<AnKind::OutputConfig>>("AnthropicOutputConfig")
                                    .getter<&anthropic_output_format_kind>("format_kind")
                                    .getter<&anthropic_output_schema, "JsonValue">("schema")
                                    .repr<&anthropic_bare_repr<AnView<AnKind::OutputConfig>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnResult<AnResultKind::Response>>() {
  static const ClassSpec spec =
      anthropic_class<AnResult<AnResultKind::Response>>("AnthropicMessagesResponse",
                                                        "Read-only view of an Anthropic Messages response.")
          .record_properties<&anthropic_response<AnResultKind::Response>>({.leave_out = {"type", "content", "usage"}})
          .property_doc("id", "The message `id`.")
          .getter<&anthropic_response_type>("response_type")
          .property_doc("role", "The message `role`, `\"assistant\"` from Anthropic.")
          .property_doc("model", "The `model` that produced the message.")
          .property_doc("stop_reason",
                        "The `stop_reason`.\n\nOne of `\"end_turn\"`, `\"max_tokens\"`, `\"stop_sequence\"`, "
                        "`\"tool_use\"`, `\"pause_turn\"`, or\n`\"refusal\"`.")
          .property_doc("stop_sequence", "The `stop_sequence` that ended generation, if any.")
          .getter<&anthropic_response_usage, "velk.prompt.AnthropicUsage">("usage", "The token `usage`.")
          .repr<&anthropic_response_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnResult<AnResultKind::Usage>>() {
  static const ClassSpec spec =
      anthropic_class<AnResult<AnResultKind::Usage>>("AnthropicUsage",
                                                     "The `usage` object of an Anthropic Messages response.")
          .record_properties<&anthropic_usage>()
          .property_doc("input_tokens", "The `input_tokens` count.")
          .property_doc("output_tokens", "The `output_tokens` count.")
          .property_doc("cache_creation_input_tokens",
                        "The `cache_creation_input_tokens` count written to the prompt cache.")
          .property_doc("cache_read_input_tokens", "The `cache_read_input_tokens` count read from the prompt cache.")
          .repr<&anthropic_bare_repr<AnResult<AnResultKind::Usage>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicImageSource>>() {
  static const ClassSpec spec =
      anthropic_owned_spec<drune::AnthropicImageSource, kAnthropicImageSourceKinds>("AnthropicImageSource");
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicDocumentSource>>() {
  static const ClassSpec spec =
      anthropic_owned_spec<drune::AnthropicDocumentSource, kAnthropicDocumentSourceKinds>("AnthropicDocumentSource");
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicCitationV1>>() {
  static const ClassSpec spec =
      anthropic_owned_spec<drune::AnthropicCitationV1, kAnthropicCitationKinds>("AnthropicCitationV1");
  return spec;
}

template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicToolResultContent>>() {
  using Owned = AnthropicOwnedRecord<drune::AnthropicToolResultContent>;
  static const ClassSpec spec =
      anthropic_class<Owned>("AnthropicToolResultContent")
          .getter<&anthropic_owned_kind<drune::AnthropicToolResultContent, kAnthropicToolResultKinds>>("kind")
          .method<"as_text()", &anthropic_tool_result_text>("")
          .repr<&anthropic_owned_repr<drune::AnthropicToolResultContent, kAnthropicToolResultKinds>>()
          .build();
  return spec;
}

void add_anthropic_classes(PyObject* module) {
  add_class<AnView<AnKind::System>>(module);
  add_class<AnView<AnKind::SystemBlock>>(module);
  add_class<AnView<AnKind::CacheControl>>(module);
  add_class<AnView<AnKind::ThinkingConfig>>(module);
  add_class<AnView<AnKind::Message>>(module);
  add_class<AnView<AnKind::ContentBlock>>(module);
  add_class<AnthropicOwnedRecord<drune::AnthropicImageSource>>(module);
  add_class<AnthropicOwnedRecord<drune::AnthropicDocumentSource>>(module);
  add_class<AnthropicOwnedRecord<drune::AnthropicToolResultContent>>(module);
  add_class<AnView<AnKind::Tool>>(module);
  add_class<AnView<AnKind::OutputConfig>>(module);
  add_class<AnthropicOwnedRecord<drune::AnthropicCitationV1>>(module);
  add_class<AnResult<AnResultKind::Response>>(module);
  add_class<AnResult<AnResultKind::Usage>>(module);
}

}  // namespace velk::python
