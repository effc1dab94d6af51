// The OpenAI Chat tool and tool-choice views of velk.prompt: one entry of a
// request's `tools` with what lies below it, and the request's
// `tool_choice`. Plain fields come from the records' declarations.
#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "base/variant/variant_table.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/chat_request_views.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using ToolKind = ChatPartKind;
template <ToolKind K>
using ToolView = ChatPartView<K>;

[[noreturn]] void chat_tool_unreachable() { throw Panic("internal error: entered unreachable code"); }

// The variant of type Value that a walk needs; any other is a broken walk.
template <class Value, class Variant>
const Value& chat_tool_variant(const Variant& variant) {
  const auto* value = std::get_if<Value>(&variant);
  if (value == nullptr) chat_tool_unreachable();
  return *value;
}

template <ToolKind K>
const drune::OpenAiChatRequest& chat_tool_request(const ToolView<K>& view) {
  return chat_tool_variant<drune::OpenAiChatRequest>(*view.request);
}

template <ToolKind K>
const drune::OpenAiTool& chat_tool_entry(const ToolView<K>& view) {
  const auto& tools = chat_tool_request(view).tools;
  if (!tools) throw Panic("guarded");
  return tools->at(view.index);
}
const drune::OpenAiFunction& chat_tool_function(const ToolView<ToolKind::Function>& view) {
  return chat_tool_variant<drune::OpenAiFunctionTool>(chat_tool_entry(view)).function;
}
template <ToolKind K>
const drune::OpenAiCustomTool& chat_tool_custom(const ToolView<K>& view) {
  return chat_tool_variant<drune::OpenAiCustomToolEntry>(chat_tool_entry(view)).custom;
}
template <ToolKind K>
const drune::OpenAiCustomToolFormat& chat_tool_format(const ToolView<K>& view) {
  const auto& format = chat_tool_custom(view).format;
  if (!format) throw Panic("guarded");
  return *format;
}
const drune::OpenAiGrammar& chat_tool_grammar(const ToolView<ToolKind::Grammar>& view) {
  return chat_tool_variant<drune::OpenAiGrammarToolFormat>(chat_tool_format(view)).grammar;
}

template <ToolKind K>
const drune::OpenAiChatToolChoice& chat_tool_choice(const ToolView<K>& view) {
  const auto& choice = chat_tool_request(view).tool_choice;
  if (!choice) throw Panic("guarded");
  return *choice;
}
const drune::OpenAiAllowedTools& chat_tool_allowed_tools(const ToolView<ToolKind::AllowedTools>& view) {
  return chat_tool_variant<drune::OpenAiAllowedToolsChoice>(chat_tool_choice(view)).allowed_tools;
}
const drune::OpenAiFunctionChoice& chat_tool_function_choice(const ToolView<ToolKind::FunctionChoice>& view) {
  return chat_tool_variant<drune::OpenAiNamedFunctionToolChoice>(chat_tool_choice(view)).function;
}
const drune::OpenAiCustomChoice& chat_tool_custom_choice(const ToolView<ToolKind::CustomChoice>& view) {
  return chat_tool_variant<drune::OpenAiNamedCustomToolChoice>(chat_tool_choice(view)).custom;
}

template <ToolKind To, ToolKind From>
Ref chat_tool_child(const ToolView<From>& view) {
  return new_instance(ToolView<To>{view.request, view.index});
}

// `as_<expected>()`: the child view To when the value is of the variant
// Value, else WrongVariant with the value's kind.
template <ToolKind To, class Value, ToolKind From, class Variant, std::size_t N>
Ref chat_tool_as(const ToolView<From>& view, const Variant& value, const std::array<const char*, N>& kinds,
                 const char* expected) {
  if (!std::holds_alternative<Value>(value)) raise_wrong_variant(expected, kinds[value.index()]);
  return chat_tool_child<To>(view);
}

// --- OpenAiTool and below ---------------------------------------------------

constexpr auto kChatToolKinds = variant_table<drune::OpenAiTool>(variant_row<drune::OpenAiFunctionTool>("function"),
                                                                 variant_row<drune::OpenAiCustomToolEntry>("custom"));

std::string chat_tool_kind(const ToolView<ToolKind::Tool>& view) {
  return kChatToolKinds[chat_tool_entry(view).index()];
}
Ref chat_tool_as_function(const ToolView<ToolKind::Tool>& view) {
  return chat_tool_as<ToolKind::Function, drune::OpenAiFunctionTool>(view, chat_tool_entry(view), kChatToolKinds,
                                                                     "function");
}
Ref chat_tool_as_custom_tool(const ToolView<ToolKind::Tool>& view) {
  return chat_tool_as<ToolKind::CustomTool, drune::OpenAiCustomToolEntry>(view, chat_tool_entry(view), kChatToolKinds,
                                                                          "custom");
}
std::string chat_tool_repr(const ToolView<ToolKind::Tool>& view) {
  return "OpenAiTool(kind=" + text::debug_quoted(chat_tool_kind(view)) + ")";
}
std::string chat_tool_function_repr(const ToolView<ToolKind::Function>& view) {
  return "OpenAiFunction(name=" + text::debug_quoted(chat_tool_function(view).name) + ")";
}

Ref chat_tool_custom_format(const ToolView<ToolKind::CustomTool>& view) {
  return optional_view(chat_tool_custom(view).format,
                       [&] { return chat_tool_child<ToolKind::CustomToolFormat>(view); });
}
std::string chat_tool_custom_repr(const ToolView<ToolKind::CustomTool>& view) {
  return "OpenAiCustomTool(name=" + text::debug_quoted(chat_tool_custom(view).name) + ")";
}

constexpr auto kChatToolFormatKinds = variant_table<drune::OpenAiCustomToolFormat>(
    variant_row<drune::OpenAiTextToolFormat>("text"), variant_row<drune::OpenAiGrammarToolFormat>("grammar"));

std::string chat_tool_format_kind(const ToolView<ToolKind::CustomToolFormat>& view) {
  return kChatToolFormatKinds[chat_tool_format(view).index()];
}
Ref chat_tool_format_as_grammar(const ToolView<ToolKind::CustomToolFormat>& view) {
  return chat_tool_as<ToolKind::Grammar, drune::OpenAiGrammarToolFormat>(view, chat_tool_format(view),
                                                                         kChatToolFormatKinds, "grammar");
}
std::string chat_tool_format_repr(const ToolView<ToolKind::CustomToolFormat>& view) {
  return "OpenAiCustomToolFormat(kind=" + text::debug_quoted(chat_tool_format_kind(view)) + ")";
}

// --- OpenAiChatToolChoice and below -----------------------------------------

constexpr auto kChatToolChoiceKinds = variant_table<drune::OpenAiChatToolChoice>(
    variant_row<drune::OpenAiToolChoiceMode>("mode"), variant_row<drune::OpenAiAllowedToolsChoice>("allowed"),
    variant_row<drune::OpenAiNamedFunctionToolChoice>("function"),
    variant_row<drune::OpenAiNamedCustomToolChoice>("custom"));

std::string chat_tool_choice_kind(const ToolView<ToolKind::ToolChoice>& view) {
  return kChatToolChoiceKinds[chat_tool_choice(view).index()];
}
Ref chat_tool_choice_as_mode(const ToolView<ToolKind::ToolChoice>& view) {
  const auto* mode = std::get_if<drune::OpenAiToolChoiceMode>(&chat_tool_choice(view));
  if (mode == nullptr) raise_wrong_variant("mode", chat_tool_choice_kind(view));
  return written_value_into_python(*mode);
}
Ref chat_tool_choice_as_allowed(const ToolView<ToolKind::ToolChoice>& view) {
  return chat_tool_as<ToolKind::AllowedToolsChoice, drune::OpenAiAllowedToolsChoice>(view, chat_tool_choice(view),
                                                                                     kChatToolChoiceKinds, "allowed");
}
Ref chat_tool_choice_as_function(const ToolView<ToolKind::ToolChoice>& view) {
  return chat_tool_as<ToolKind::NamedFunctionChoice, drune::OpenAiNamedFunctionToolChoice>(
      view, chat_tool_choice(view), kChatToolChoiceKinds, "function");
}
Ref chat_tool_choice_as_custom(const ToolView<ToolKind::ToolChoice>& view) {
  return chat_tool_as<ToolKind::NamedCustomChoice, drune::OpenAiNamedCustomToolChoice>(view, chat_tool_choice(view),
                                                                                       kChatToolChoiceKinds, "custom");
}
std::string chat_tool_choice_repr(const ToolView<ToolKind::ToolChoice>& view) {
  return "OpenAiChatToolChoice(kind=" + text::debug_quoted(chat_tool_choice_kind(view)) + ")";
}

// The wire `type` of a choice variant Value, and its one child view To.
template <class Value, ToolKind K>
std::string chat_tool_choice_type(const ToolView<K>& view) {
  return std::string(chat_tool_variant<Value>(chat_tool_choice(view)).kind.name());
}
template <class Value, ToolKind To, ToolKind K>
Ref chat_tool_choice_member(const ToolView<K>& view) {
  chat_tool_variant<Value>(chat_tool_choice(view));
  return chat_tool_child<To>(view);
}

std::string chat_tool_function_choice_repr(const ToolView<ToolKind::FunctionChoice>& view) {
  return "OpenAiFunctionChoice(name=" + text::debug_quoted(chat_tool_function_choice(view).name) + ")";
}
std::string chat_tool_custom_choice_repr(const ToolView<ToolKind::CustomChoice>& view) {
  return "OpenAiCustomChoice(name=" + text::debug_quoted(chat_tool_custom_choice(view).name) + ")";
}

template <ToolKind K>
std::string chat_tool_bare_repr(const ToolView<K>&) {
  return class_spec<ToolView<K>>().name;
}

template <ToolKind K>
ClassBuilder<ToolView<K>> chat_tool_class(std::string name) {
  return std::move(ClassBuilder<ToolView<K>>(std::move(name), "velk.prompt", "").not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<ToolView<ToolKind::Tool>>() {
  static const ClassSpec spec =
      chat_tool_class<ToolKind::Tool>("OpenAiTool")
          .getter<&chat_tool_kind>("kind")
          .method<"as_function() -> velk.prompt.OpenAiFunction", &chat_tool_as_function>("")
          .method<"as_custom_tool() -> velk.prompt.OpenAiCustomTool", &chat_tool_as_custom_tool>("")
          .repr<&chat_tool_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::Function>>() {
  static const ClassSpec spec = chat_tool_class<ToolKind::Function>("OpenAiFunction")
                                    .record_properties<&chat_tool_function>()
                                    .repr<&chat_tool_function_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::CustomTool>>() {
  static const ClassSpec spec =
      chat_tool_class<ToolKind::CustomTool>("OpenAiCustomTool")
          .record_properties<&chat_tool_custom<ToolKind::CustomTool>>()
          .getter<&chat_tool_custom_format, "velk.prompt.OpenAiCustomToolFormat | None">("format")
          .repr<&chat_tool_custom_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::CustomToolFormat>>() {
  static const ClassSpec spec =
      chat_tool_class<ToolKind::CustomToolFormat>("OpenAiCustomToolFormat")
          .getter<&chat_tool_format_kind>("kind")
          .method<"as_grammar() -> velk.prompt.OpenAiGrammar", &chat_tool_format_as_grammar>("")
          .repr<&chat_tool_format_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::Grammar>>() {
  static const ClassSpec spec = chat_tool_class<ToolKind::Grammar>("OpenAiGrammar")
                                    .record_properties<&chat_tool_grammar>()
                                    .repr<&chat_tool_bare_repr<ToolKind::Grammar>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::ToolChoice>>() {
  static const ClassSpec spec =
      chat_tool_class<ToolKind::ToolChoice>("OpenAiChatToolChoice")
          .getter<&chat_tool_choice_kind>("kind")
          .method<"as_mode() -> str", &chat_tool_choice_as_mode>("")
          .method<"as_allowed() -> velk.prompt.OpenAiAllowedToolsChoice", &chat_tool_choice_as_allowed>("")
          .method<"as_function_choice() -> velk.prompt.OpenAiNamedFunctionToolChoice", &chat_tool_choice_as_function>(
              "")
          .method<"as_custom_choice() -> velk.prompt.OpenAiNamedCustomToolChoice", &chat_tool_choice_as_custom>("")
          .repr<&chat_tool_choice_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::AllowedToolsChoice>>() {
  using Choice = drune::OpenAiAllowedToolsChoice;
  static const ClassSpec spec =
      chat_tool_class<ToolKind::AllowedToolsChoice>("OpenAiAllowedToolsChoice")
          .getter<&chat_tool_choice_type<Choice, ToolKind::AllowedToolsChoice>>("kind")
          .getter<&chat_tool_choice_member<Choice, ToolKind::AllowedTools, ToolKind::AllowedToolsChoice>,
                  "velk.prompt.OpenAiAllowedTools">("allowed_tools")
          .repr<&chat_tool_bare_repr<ToolKind::AllowedToolsChoice>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::AllowedTools>>() {
  static const ClassSpec spec = chat_tool_class<ToolKind::AllowedTools>("OpenAiAllowedTools")
                                    .record_properties<&chat_tool_allowed_tools>()
                                    .repr<&chat_tool_bare_repr<ToolKind::AllowedTools>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::NamedFunctionChoice>>() {
  using Choice = drune::OpenAiNamedFunctionToolChoice;
  static const ClassSpec spec =
      chat_tool_class<ToolKind::NamedFunctionChoice>("OpenAiNamedFunctionToolChoice")
          .getter<&chat_tool_choice_type<Choice, ToolKind::NamedFunctionChoice>>("kind")
          .getter<&chat_tool_choice_member<Choice, ToolKind::FunctionChoice, ToolKind::NamedFunctionChoice>,
                  "velk.prompt.OpenAiFunctionChoice">("function")
          .repr<&chat_tool_bare_repr<ToolKind::NamedFunctionChoice>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::FunctionChoice>>() {
  static const ClassSpec spec = chat_tool_class<ToolKind::FunctionChoice>("OpenAiFunctionChoice")
                                    .record_properties<&chat_tool_function_choice>()
                                    .repr<&chat_tool_function_choice_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::NamedCustomChoice>>() {
  using Choice = drune::OpenAiNamedCustomToolChoice;
  static const ClassSpec spec =
      chat_tool_class<ToolKind::NamedCustomChoice>("OpenAiNamedCustomToolChoice")
          .getter<&chat_tool_choice_type<Choice, ToolKind::NamedCustomChoice>>("kind")
          .getter<&chat_tool_choice_member<Choice, ToolKind::CustomChoice, ToolKind::NamedCustomChoice>,
                  "velk.prompt.OpenAiCustomChoice">("custom")
          .repr<&chat_tool_bare_repr<ToolKind::NamedCustomChoice>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ToolView<ToolKind::CustomChoice>>() {
  static const ClassSpec spec = chat_tool_class<ToolKind::CustomChoice>("OpenAiCustomChoice")
                                    .record_properties<&chat_tool_custom_choice>()
                                    .repr<&chat_tool_custom_choice_repr>()
                                    .build();
  return spec;
}

void add_chat_tool_classes(PyObject* module) {
  add_class<ToolView<ToolKind::Tool>>(module);
  add_class<ToolView<ToolKind::Function>>(module);
  add_class<ToolView<ToolKind::CustomTool>>(module);
  add_class<ToolView<ToolKind::CustomToolFormat>>(module);
  add_class<ToolView<ToolKind::Grammar>>(module);
  add_class<ToolView<ToolKind::ToolChoice>>(module);
  add_class<ToolView<ToolKind::AllowedToolsChoice>>(module);
  add_class<ToolView<ToolKind::AllowedTools>>(module);
  add_class<ToolView<ToolKind::NamedFunctionChoice>>(module);
  add_class<ToolView<ToolKind::FunctionChoice>>(module);
  add_class<ToolView<ToolKind::NamedCustomChoice>>(module);
  add_class<ToolView<ToolKind::CustomChoice>>(module);
}

}  // namespace velk::python
