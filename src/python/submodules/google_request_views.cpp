// The Gemini and Vertex request views of velk.prompt. Plain fields come from
// the records' declarations; the content walk, part variants and child views
// are here.
#include "python/submodules/google_request_views.hpp"
#include "base/variant/variant_table.hpp"

#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/dialect_view_hooks.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using GgKind = GooglePartKind;
template <GgKind K>
using GgView = GoogleRequestPart<K>;

template <class Value>
const Value& google_present(const std::optional<Value>& member) {
  if (!member) throw Panic("guarded");
  return *member;
}

template <GgKind K>
const drune::GoogleGenerateContentRequest& google_request(const GgView<K>& view) {
  const auto* body = std::get_if<drune::GoogleGenerateContentRequest>(view.request.get());
  if (body == nullptr) throw Panic("internal error: entered unreachable code");
  return *body;
}

// The content a selector names: a turn of `contents` or the system
// instruction.
template <GgKind K>
const drune::GoogleContent& google_content(const GgView<K>& view) {
  const auto& body = google_request(view);
  if (view.index == kGoogleSystemInstruction) return google_present(body.system_instruction);
  return body.contents.at(view.index);
}
template <GgKind K>
const drune::GooglePart& google_part(const GgView<K>& view) {
  return google_content(view).parts.at(view.inner);
}
template <class Payload, GgKind K>
const Payload& google_part_payload(const GgView<K>& view) {
  const auto* payload = std::get_if<Payload>(&google_part(view));
  if (payload == nullptr) throw Panic("internal error: entered unreachable code");
  return *payload;
}
const drune::GoogleInlineData& google_inline_data(const GgView<GgKind::InlineData>& view) {
  return google_part_payload<drune::GoogleInlineDataPart>(view).inline_data;
}
const drune::GoogleFileData& google_file_data(const GgView<GgKind::FileData>& view) {
  return google_part_payload<drune::GoogleFileDataPart>(view).file_data;
}
const drune::GoogleFunctionCall& google_function_call(const GgView<GgKind::FunctionCall>& view) {
  return google_part_payload<drune::GoogleFunctionCallPart>(view).function_call;
}
const drune::GoogleFunctionResponse& google_function_response(const GgView<GgKind::FunctionResponse>& view) {
  return google_part_payload<drune::GoogleFunctionResponsePart>(view).function_response;
}

// A request without `generation_config` reads as one with every member absent.
template <GgKind K>
const drune::GoogleGenerationConfig& google_generation_config(const GgView<K>& view) {
  static const drune::GoogleGenerationConfig kGoogleNoGenerationConfig;
  const auto& config = google_request(view).settings.generation_config;
  return config ? *config : kGoogleNoGenerationConfig;
}
const drune::GoogleThinkingConfig& google_thinking_config(const GgView<GgKind::ThinkingConfig>& view) {
  return google_present(google_present(google_request(view).settings.generation_config).thinking_config);
}
template <GgKind K>
const drune::GoogleTool& google_tool(const GgView<K>& view) {
  return google_present(google_request(view).tools).at(view.index);
}
const drune::GoogleFunctionDeclaration& google_declaration(const GgView<GgKind::FunctionDeclaration>& view) {
  return google_present(google_tool(view).function_declarations).at(view.inner);
}
const drune::GoogleFunctionCallingConfig& google_calling_config(const GgView<GgKind::FunctionCallingConfig>& view) {
  return google_present(google_request(view).tool_config).function_calling_config;
}
const drune::GoogleSafetySetting& google_safety_setting(const GgView<GgKind::SafetySetting>& view) {
  return google_present(google_request(view).settings.safety_settings).at(view.index);
}

template <class T>
std::string google_bare_repr(const T&) {
  return class_spec<T>().name;
}

// --- GoogleContent and GooglePart -------------------------------------------

Ref google_content_parts(const GgView<GgKind::Content>& view) {
  return view_list(google_content(view).parts.size(), [&](std::size_t i) {
    return new_instance(GgView<GgKind::Part>{view.request, view.index, i});
  });
}
std::string google_content_repr(const GgView<GgKind::Content>& view) {
  return "GoogleContent(role=" + text::debug_quoted(google_content(view).role) + ")";
}

constexpr auto kGooglePartKinds = variant_table<drune::GooglePart>(
    variant_row<drune::GoogleThoughtPart>("thought"), variant_row<drune::GoogleTextPart>("text"),
    variant_row<drune::GoogleInlineDataPart>("inline_data"), variant_row<drune::GoogleFileDataPart>("file_data"),
    variant_row<drune::GoogleFunctionCallPart>("function_call"),
    variant_row<drune::GoogleFunctionResponsePart>("function_response"),
    variant_row<drune::GoogleExecutableCodePart>("executable_code"),
    variant_row<drune::GoogleCodeExecutionResultPart>("code_execution_result"));

std::string google_part_kind(const GgView<GgKind::Part>& view) { return kGooglePartKinds[google_part(view).index()]; }

template <class Payload>
const Payload& google_part_as(const GgView<GgKind::Part>& view, const char* expected) {
  const auto* payload = std::get_if<Payload>(&google_part(view));
  if (payload == nullptr) raise_wrong_variant(expected, google_part_kind(view));
  return *payload;
}
std::string google_part_text(const GgView<GgKind::Part>& view) {
  return google_part_as<drune::GoogleTextPart>(view, "text").text;
}
template <class Payload, GgKind To>
Ref google_part_view(const GgView<GgKind::Part>& view, const char* expected) {
  google_part_as<Payload>(view, expected);
  return new_instance(GgView<To>{view.request, view.index, view.inner});
}
Ref google_part_inline_data(const GgView<GgKind::Part>& view) {
  return google_part_view<drune::GoogleInlineDataPart, GgKind::InlineData>(view, "inline_data");
}
Ref google_part_file_data(const GgView<GgKind::Part>& view) {
  return google_part_view<drune::GoogleFileDataPart, GgKind::FileData>(view, "file_data");
}
Ref google_part_function_call(const GgView<GgKind::Part>& view) {
  return google_part_view<drune::GoogleFunctionCallPart, GgKind::FunctionCall>(view, "function_call");
}
Ref google_part_function_response(const GgView<GgKind::Part>& view) {
  return google_part_view<drune::GoogleFunctionResponsePart, GgKind::FunctionResponse>(view, "function_response");
}
std::string google_part_repr(const GgView<GgKind::Part>& view) {
  return "GooglePart(kind=" + text::debug_quoted(google_part_kind(view)) + ")";
}
std::string google_function_call_repr(const GgView<GgKind::FunctionCall>& view) {
  return "GoogleFunctionCall(name=" + text::debug_quoted(google_function_call(view).name) + ")";
}
std::string google_function_response_repr(const GgView<GgKind::FunctionResponse>& view) {
  return "GoogleFunctionResponse(name=" + text::debug_quoted(google_function_response(view).name) + ")";
}

// --- Generation config, tools, tool config ---------------------------------

Ref google_config_thinking(const GgView<GgKind::GenerationConfig>& view) {
  return optional_view(google_generation_config(view).thinking_config,
                       [&] { return new_instance(GgView<GgKind::ThinkingConfig>{view.request}); });
}
Ref google_tool_declarations(const GgView<GgKind::Tool>& view) {
  const auto& declarations = google_tool(view).function_declarations;
  return view_list(declarations ? declarations->size() : 0, [&](std::size_t i) {
    return new_instance(GgView<GgKind::FunctionDeclaration>{view.request, view.index, i});
  });
}
std::string google_declaration_repr(const GgView<GgKind::FunctionDeclaration>& view) {
  return "GoogleFunctionDeclaration(name=" + text::debug_quoted(google_declaration(view).name) + ")";
}
Ref google_tool_config_calling(const GgView<GgKind::ToolConfig>& view) {
  return new_instance(GgView<GgKind::FunctionCallingConfig>{view.request});
}

template <class T>
ClassBuilder<T> google_class(std::string name, std::string doc = {}) {
  return std::move(ClassBuilder<T>(std::move(name), "velk.prompt", std::move(doc)).not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<GgView<GgKind::Content>>() {
  static const ClassSpec spec =
      google_class<GgView<GgKind::Content>>("GoogleContent")
          .record_properties<&google_content<GgKind::Content>>()
          .property_doc("role", "The turn `role`, such as `\"user\"`, `\"model\"`, or `\"function\"`.")
          .getter<&google_content_parts, "list[velk.prompt.GooglePart]">("parts", "The turn `parts`.")
          .repr<&google_content_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::Part>>() {
  static const ClassSpec spec =
      google_class<GgView<GgKind::Part>>("GooglePart", "One part of a Gemini or Vertex content turn.")
          .getter<&google_part_kind>(
              "kind",
              "The part variant.\n\nOne of `\"text\"`, `\"inline_data\"`, `\"file_data\"`, `\"function_call\"`, "
              "`\"function_response\"`,\n`\"thought\"`, `\"executable_code\"`, or `\"code_execution_result\"`.")
          .method<"as_text()", &google_part_text>(variant_method_doc("Return the `text` of a `\"text\"` part."))
          .method<"as_inline_data() -> velk.prompt.GoogleInlineData", &google_part_inline_data>("")
          .method<"as_file_data() -> velk.prompt.GoogleFileData", &google_part_file_data>("")
          .method<"as_function_call() -> velk.prompt.GoogleFunctionCall", &google_part_function_call>("")
          .method<"as_function_response() -> velk.prompt.GoogleFunctionResponse", &google_part_function_response>("")
          .repr<&google_part_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::InlineData>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::InlineData>>("GoogleInlineData")
                                    .record_properties<&google_inline_data>()
                                    .repr<&google_bare_repr<GgView<GgKind::InlineData>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::FileData>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::FileData>>("GoogleFileData")
                                    .record_properties<&google_file_data>()
                                    .repr<&google_bare_repr<GgView<GgKind::FileData>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::FunctionCall>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::FunctionCall>>("GoogleFunctionCall")
                                    .record_properties<&google_function_call>()
                                    .repr<&google_function_call_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::FunctionResponse>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::FunctionResponse>>("GoogleFunctionResponse")
                                    .record_properties<&google_function_response>()
                                    .repr<&google_function_response_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GoogleOwnedRecord<drune::GoogleExecutableCode>>() {
  using Owned = GoogleOwnedRecord<drune::GoogleExecutableCode>;
  static const ClassSpec spec = google_class<Owned>("GoogleExecutableCode")
                                    .record_properties<&Owned::record>()
                                    .repr<&google_bare_repr<Owned>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GoogleOwnedRecord<drune::GoogleCodeExecutionResult>>() {
  using Owned = GoogleOwnedRecord<drune::GoogleCodeExecutionResult>;
  static const ClassSpec spec = google_class<Owned>("GoogleCodeExecutionResult")
                                    .record_properties<&Owned::record>()
                                    .repr<&google_bare_repr<Owned>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::GenerationConfig>>() {
  static const ClassSpec spec =
      google_class<GgView<GgKind::GenerationConfig>>("GoogleGenerationConfig")
          .record_properties<&google_generation_config<GgKind::GenerationConfig>>(
              {.leave_out = {"response_schema", "response_modalities", "speech_config"}})
          .getter<&google_config_thinking, "velk.prompt.GoogleThinkingConfig | None">("thinking_config")
          .repr<&google_bare_repr<GgView<GgKind::GenerationConfig>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::ThinkingConfig>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::ThinkingConfig>>("GoogleThinkingConfig")
                                    .record_properties<&google_thinking_config>()
                                    .repr<&google_bare_repr<GgView<GgKind::ThinkingConfig>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::Tool>>() {
  static const ClassSpec spec =
      google_class<GgView<GgKind::Tool>>("GoogleTool")
          .getter<&google_tool_declarations, "list[velk.prompt.GoogleFunctionDeclaration]">("function_declarations")
          .repr<&google_bare_repr<GgView<GgKind::Tool>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::FunctionDeclaration>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::FunctionDeclaration>>("GoogleFunctionDeclaration")
                                    .record_properties<&google_declaration>()
                                    .repr<&google_declaration_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::ToolConfig>>() {
  static const ClassSpec spec =
      google_class<GgView<GgKind::ToolConfig>>("GoogleToolConfig")
          .getter<&google_tool_config_calling, "velk.prompt.GoogleFunctionCallingConfig">("function_calling_config")
          .repr<&google_bare_repr<GgView<GgKind::ToolConfig>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::FunctionCallingConfig>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::FunctionCallingConfig>>("GoogleFunctionCallingConfig")
                                    .record_properties<&google_calling_config>()
                                    .repr<&google_bare_repr<GgView<GgKind::FunctionCallingConfig>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GgView<GgKind::SafetySetting>>() {
  static const ClassSpec spec = google_class<GgView<GgKind::SafetySetting>>("GoogleSafetySetting")
                                    .record_properties<&google_safety_setting>()
                                    .repr<&google_bare_repr<GgView<GgKind::SafetySetting>>>()
                                    .build();
  return spec;
}

void add_google_request_classes(PyObject* module) {
  add_class<GgView<GgKind::Content>>(module);
  add_class<GgView<GgKind::Part>>(module);
  add_class<GgView<GgKind::InlineData>>(module);
  add_class<GgView<GgKind::FileData>>(module);
  add_class<GgView<GgKind::FunctionCall>>(module);
  add_class<GgView<GgKind::FunctionResponse>>(module);
  add_class<GoogleOwnedRecord<drune::GoogleExecutableCode>>(module);
  add_class<GoogleOwnedRecord<drune::GoogleCodeExecutionResult>>(module);
  add_class<GgView<GgKind::GenerationConfig>>(module);
  add_class<GgView<GgKind::ThinkingConfig>>(module);
  add_class<GgView<GgKind::SafetySetting>>(module);
  add_class<GgView<GgKind::Tool>>(module);
  add_class<GgView<GgKind::FunctionDeclaration>>(module);
  add_class<GgView<GgKind::ToolConfig>>(module);
  add_class<GgView<GgKind::FunctionCallingConfig>>(module);
}

}  // namespace velk::python
