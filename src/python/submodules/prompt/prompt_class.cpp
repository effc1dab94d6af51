#include "python/binding/binding.hpp"
#include "python/submodules/prompt/content_parts.hpp"
#include "python/submodules/prompt/prompt_object.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kPromptDialectErrors =
    "\n\n# Errors\n\nRaises `VelkError` when an argument cannot be converted or the\nbuilder refuses the model, output "
    "schema, or request.";

std::string prompt_dialect_doc(std::string_view summary) {
  return std::string(summary) + std::string(kPromptDialectErrors);
}

}  // namespace

template <>
const ClassSpec& class_spec<PromptObject>() {
  static const ClassSpec spec =
      ClassBuilder<PromptObject>("Prompt", "velk.prompt",
                                 "Ergonomic builder wrapper around a native `drune_spec::Prompt`.")
          .not_subclassable()
          .constructor<
              "__new__(messages: PromptContent | list[PromptContent] | tuple[PromptContent, ...], model, *, provider: str, "
              "system=None, response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, "
              "output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, operation=None, cache: object = None, "
              "model_settings: velk.prompt.OpenAISettings | velk.prompt.OpenAIResponsesSettings | velk.prompt.AnthropicSettings | velk.prompt.GeminiSettings | JsonObject | None = None)",
              &make_prompt>()
          .static_method<
              "openai_chat(model, *, system=None, messages: str | Iterable[str] | None = None, "
              "response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, "
              "cache: object = None, model_settings: velk.prompt.OpenAISettings | JsonObject | None = None)",
              &prompt_openai_chat>(
              prompt_dialect_doc("Build an `OpenAI` Chat prompt from native constructor arguments."))
          .static_method<
              "openai_responses(model, *, instructions=None, messages: str | Iterable[str] | None = None, "
              "response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, "
              "model_settings: velk.prompt.OpenAIResponsesSettings | JsonObject | None = None)",
              &prompt_openai_responses>(
              prompt_dialect_doc("Build an `OpenAI` Responses prompt from native constructor arguments."))
          .static_method<
              "anthropic(model, *, system=None, messages: str | Iterable[str] | None = None, "
              "response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, "
              "model_settings: velk.prompt.AnthropicSettings | JsonObject | None = None)",
              &prompt_anthropic>(
              prompt_dialect_doc("Build an Anthropic Messages prompt from native constructor arguments."))
          .static_method<
              "gemini(model, *, system=None, messages: str | Iterable[str] | None = None, "
              "response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, "
              "model_settings: velk.prompt.GeminiSettings | JsonObject | None = None)",
              &prompt_gemini>(
              prompt_dialect_doc("Build a Google Gemini `GenerateContent` prompt from native constructor arguments."))
          .static_method<
              "vertex(model, *, system=None, messages: str | Iterable[str] | None = None, "
              "response_format: velk.prompt.ResponseFormat | JsonObject | type | None = None, output: velk.prompt.ResponseFormat | type | dict[str, Any] | None = None, "
              "model_settings: velk.prompt.GeminiSettings | JsonObject | None = None)",
              &prompt_vertex>(
              prompt_dialect_doc("Build a Vertex `GenerateContent` prompt from native constructor arguments."))
          .method<"system(text)", &prompt_system>("Return a copy with a system message applied.")
          .method<"user(content: PromptContent)", &prompt_user>("Return a copy with a user message appended.")
          .method<"assistant(content: PromptContent)", &prompt_assistant>(
              "Return a copy with an assistant message appended.")
          .method<"tool_result(tool_use_id, content, is_error=False)", &prompt_tool_result>(
              "Return a copy with a tool result appended.")
          .method<"bind(name=None, value: object = None, **kwargs: object)", &prompt_bind>(
              "Return a copy with one or more prompt variables bound.")
          .method<"bind_mut(name=None, value: object = None, **kwargs: object)", &prompt_bind_mut>(
              "Bind one or more prompt variables in place.")
          .method<"bind_media(name, media)", &prompt_bind_media>(
              "Return a copy with a media placeholder bound to a provider-native value.")
          .method<"bind_media_mut(name, media)", &prompt_bind_media_mut>("Bind a media placeholder in place.")
          .method<"render(**kwargs: object) -> velk.prompt.ProviderRequest", &prompt_render>(
              "Render declared variables and return an opaque provider request.")
          .method<"model_dump_json()", &prompt_model_dump_json>(
              "Return this prompt as a JSON string.\n\n# Errors\nRaises `VelkError` when the authored form does not "
              "serialize.")
          .method<"model_dump() -> JsonObject", &prompt_model_dump>(
              "Return the authored prompt JSON as a Python dictionary.\n\n# Errors\nRaises `VelkError` when the "
              "authored form does not serialize or convert\nto a Python value.")
          .method<"dump(path)", &prompt_dump>("Dump a bare prompt spec to JSON or YAML.")
          .static_method<"load(path)", &prompt_load>("Load a bare prompt spec from JSON or YAML.")
          .static_method<"model_validate_json(data)", &prompt_model_validate_json>(
              "Build a prompt from serialized authored prompt JSON.\n\n# Errors\nRaises `VelkError` when `data` is "
              "not JSON or does not compile as an\nauthored Prompt.")
          .static_method<"openai_image_url(url, detail=None) -> JsonObject", &openai_image_url_part>(
              "Return an `OpenAI` Chat image URL content part as a native JSON shape.")
          .static_method<"openai_audio(data, format) -> JsonObject", &openai_audio_part>(
              "Return an `OpenAI` Chat audio content part as a native JSON shape.")
          .static_method<"openai_file_id(file_id) -> JsonObject", &openai_file_id_part>(
              "Return an `OpenAI` Chat file-id content part as a native JSON shape.")
          .static_method<"openai_file_data(file_data, filename=None) -> JsonObject", &openai_file_data_part>(
              "Return an `OpenAI` Chat inline file content part as a native JSON shape.")
          .static_method<"anthropic_image_url(url) -> JsonObject", &anthropic_image_url_part>(
              "Return an Anthropic image URL content block as a native JSON shape.")
          .static_method<"anthropic_image_base64(media_type, data) -> JsonObject", &anthropic_image_base64_part>(
              "Return an Anthropic base64 image content block as a native JSON shape.")
          .static_method<"anthropic_image_file_id(file_id) -> JsonObject", &anthropic_image_file_id_part>(
              "Return an Anthropic image file-id content block as a native JSON shape.")
          .static_method<"anthropic_document_text(media_type, data, title=None) -> JsonObject",
                         &anthropic_document_text_part>(
              "Return an Anthropic text document content block as a native JSON shape.")
          .static_method<"anthropic_document_file_id(file_id, title=None) -> JsonObject",
                         &anthropic_document_file_id_part>(
              "Return an Anthropic document file-id content block as a native JSON shape.")
          .static_method<"google_inline_data(mime_type, data) -> JsonObject", &google_inline_data_part>(
              "Return a Google inline-data part as a native JSON shape.")
          .static_method<"google_file_data(mime_type, file_uri) -> JsonObject", &google_file_data_part>(
              "Return a Google file-data part as a native JSON shape.")
          .static_method<"image_base64(media_type, data) -> JsonObject", &anthropic_image_base64_part>(
              "Return an Anthropic image base64 block as a native JSON shape.")
          .static_method<"file_uri(mime_type, file_uri) -> JsonObject", &google_file_data_part>(
              "Return a Google file URI part as a native JSON shape.")
          .static_method<"file_id(file_id) -> JsonObject", &openai_file_id_part>(
              "Return an `OpenAI` file-id content part as a native JSON shape.")
          .static_method<"document_text(media_type, data, title=None) -> JsonObject", &anthropic_document_text_part>(
              "Return an Anthropic text document block as a native JSON shape.")
          .static_method<"image_url(url, *, detail=None, provider='openai') -> JsonObject", &image_url_part>(
              "Return a provider-native image URL part for the current prompt provider.\n\n# Errors\n\nRaises "
              "`VelkError` for an invalid provider name or a provider with no\nimage URL part, and when the part "
              "cannot be converted to Python.")
          .getter<&prompt_provider>("provider", "Return the provider name native dispatch sends this prompt to.")
          .getter<&prompt_model_settings,
                  "velk.prompt.OpenAISettings | velk.prompt.OpenAIResponsesSettings | velk.prompt.AnthropicSettings | "
                  "velk.prompt.GeminiSettings | None">(
              "model_settings", "Return typed provider generation settings, or `None` for raw prompts.")
          .getter<&prompt_messages, "list[JsonObject]">(
              "messages", "Return native request messages or content turns as Python objects.")
          .getter<&prompt_last_message, "JsonObject | None">("message",
                                                             "Return the last native request message or content turn.")
          .getter<&prompt_system_messages, "str | list[JsonObject] | JsonObject | None">(
              "system_messages", "Return native system instructions when the provider has that field.")
          .property<&prompt_model, &set_prompt_model>(
              "model",
              "Return the native model string.\n\nSet the prompt model string and any native request model field.")
          .property<&prompt_request, &set_prompt_request, "velk.prompt.ProviderRequest">(
              "request",
              "Return the native provider request wrapper.\n\nReplace the native provider request from a wrapper or "
              "JSON-like object.")
          .getter<&prompt_variables>("variables", "Return declared render variables.")
          .getter<&prompt_media_variables>("media_variables", "Return declared media variables.")
          .getter<&prompt_response_schema, "JsonObject | None">(
              "response_schema", "Return the declared structured-output JSON Schema, or `None` for text.")
          .getter<&prompt_response_schema_name>(
              "response_schema_name", "Return the declared structured-output schema name, or `None` for text.")
          .repr<&prompt_repr>()
          .str<&prompt_str>()
          .build();
  return spec;
}

}  // namespace velk::python
