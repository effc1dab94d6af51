#include "python/submodules/prompt/prompt_requests.hpp"

#include "base/text/unicode_space.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/output_schema.hpp"
#include "spec/prompt/text_variables.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::python {
namespace {

using drune::ProviderRequestKind;

void prompt_check_builder_model(const std::string& model) {
  if (text::trim_unicode_space(model).empty()) throw_prompt_error(PromptBuilderError::ModelEmpty{});
  spec::validate_model_id(model);
}

// The output format when there is one, else the response format.
const std::optional<ResponseFormatValue>& prompt_chosen_format(
    const std::optional<ResponseFormatValue>& response_format,
    const std::optional<ResponseFormatValue>& output_format) {
  return output_format ? output_format : response_format;
}

std::optional<drune::OpenAiResponseFormat> prompt_chat_response_format(
    const std::optional<ResponseFormatValue>& choice) {
  if (!choice) return std::nullopt;
  if (std::holds_alternative<ResponseFormatText>(*choice)) return drune::OpenAiTextFormat{};
  if (std::holds_alternative<ResponseFormatJsonObject>(*choice)) return drune::OpenAiJsonObjectFormat{};
  const auto& schema = std::get<ResponseFormatJsonSchema>(*choice);
  return drune::OpenAiJsonSchemaFormat{drune::OpenAiJsonSchema{schema.name, std::nullopt, schema.schema, true}};
}

std::optional<drune::OpenAiResponsesText> prompt_responses_text(const std::optional<ResponseFormatValue>& choice) {
  if (!choice) return std::nullopt;
  if (std::holds_alternative<ResponseFormatText>(*choice))
    return drune::OpenAiResponsesText{drune::OpenAiTextFormatText{}};
  if (std::holds_alternative<ResponseFormatJsonObject>(*choice)) {
    return drune::OpenAiResponsesText{drune::OpenAiTextFormatJsonObject{}};
  }
  const auto& schema = std::get<ResponseFormatJsonSchema>(*choice);
  return drune::OpenAiResponsesText{drune::OpenAiTextFormatJsonSchema{schema.name, std::nullopt, schema.schema, true}};
}

drune::OpenAiResponseItem prompt_responses_user_message(std::string text) {
  return drune::OpenAiMessageItem{"user", {drune::OpenAiInputTextPart{std::move(text)}}};
}

drune::GoogleContent prompt_google_text_content(std::string role, std::string text) {
  return drune::GoogleContent{std::move(role), {drune::GoogleTextPart{std::move(text)}}};
}

spec::PromptSpec build_google_prompt(const std::string& model, GooglePromptArgs args, bool vertex) {
  prompt_check_builder_model(model);
  drune::GoogleGenerateContentRequest request;
  request.settings = std::move(args.settings);
  drune::GoogleGenerationConfig config = request.settings.generation_config.value_or(drune::GoogleGenerationConfig{});
  apply_google_output(config, prompt_chosen_format(args.response_format, args.output_format));
  if (config == drune::GoogleGenerationConfig{}) {
    request.settings.generation_config.reset();
  } else {
    request.settings.generation_config = std::move(config);
  }
  for (std::string& text : args.user_texts)
    request.contents.push_back(prompt_google_text_content("user", std::move(text)));
  if (args.system) request.system_instruction = prompt_google_text_content("user", std::move(*args.system));
  std::optional<drune::ProviderName> provider;
  if (vertex) provider = drune::ProviderName{drune::ProviderName::Kind::Vertex, {}};
  return finish_native_prompt(std::move(request), model, std::move(provider));
}

const std::string* prompt_body_model(const drune::ProviderRequest& request) {
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: return &std::get<drune::OpenAiChatRequest>(request).model;
    case ProviderRequestKind::OpenAiResponses: return &std::get<drune::OpenAiResponsesRequest>(request).model;
    case ProviderRequestKind::AnthropicMessage: return &std::get<drune::AnthropicMessagesRequest>(request).model;
    case ProviderRequestKind::KuvSystemOne: return &std::get<drune::KuvRequest>(request).model;
    default: return nullptr;
  }
}

// Where a request keeps its output schema, and whether the format asks for
// strict structured output.
struct PromptSchemaPlace {
  std::string_view field;
  bool strict = false;
};

PromptSchemaPlace prompt_schema_place(const drune::ProviderRequest& request) {
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      const auto& format = std::get<drune::OpenAiChatRequest>(request).response_format;
      const auto* schema = format ? std::get_if<drune::OpenAiJsonSchemaFormat>(&*format) : nullptr;
      return {"body.response_format.json_schema.schema", schema != nullptr && schema->json_schema.strict == true};
    }
    case ProviderRequestKind::OpenAiResponses: {
      const auto& text = std::get<drune::OpenAiResponsesRequest>(request).text;
      const auto* schema =
          text && text->format ? std::get_if<drune::OpenAiTextFormatJsonSchema>(&*text->format) : nullptr;
      return {"body.text.format.schema", schema != nullptr && schema->strict == true};
    }
    case ProviderRequestKind::AnthropicMessage: return {"body.output_config.format.schema", false};
    default: return {"body.generation_config.response_schema", false};
  }
}

}  // namespace

drune::OpenAiChatMessage openai_chat_message(std::string role, drune::OpenAiMessageContent content) {
  drune::OpenAiChatMessage message;
  message.role = std::move(role);
  message.content = std::move(content);
  return message;
}

void apply_google_output(drune::GoogleGenerationConfig& config, const std::optional<ResponseFormatValue>& choice) {
  if (!choice || std::holds_alternative<ResponseFormatText>(*choice)) return;
  config.response_mime_type = "application/json";
  if (const auto* schema = std::get_if<ResponseFormatJsonSchema>(&*choice)) config.response_schema = schema->schema;
}

spec::PromptSpec build_openai_chat_prompt(const std::string& model, OpenAiChatPromptArgs args,
                                          std::optional<drune::ProviderName> explicit_provider) {
  prompt_check_builder_model(model);
  drune::OpenAiChatRequest request;
  request.model = model;
  if (args.system)
    request.messages.push_back(openai_chat_message("system", drune::OpenAiMessageContent(std::move(*args.system))));
  for (std::string& text : args.user_texts) {
    request.messages.push_back(openai_chat_message("user", drune::OpenAiMessageContent(std::move(text))));
  }
  request.response_format = prompt_chat_response_format(prompt_chosen_format(args.response_format, args.output_format));
  request.settings = std::move(args.settings);
  if (args.prompt_cache_key && !request.settings.prompt_cache_key) {
    request.settings.prompt_cache_key = std::move(args.prompt_cache_key);
  }
  return finish_native_prompt(std::move(request), model, std::move(explicit_provider));
}

spec::PromptSpec build_openai_responses_prompt(const std::string& model, OpenAiResponsesPromptArgs args) {
  prompt_check_builder_model(model);
  drune::OpenAiResponsesRequest request;
  request.model = model;
  std::vector<drune::OpenAiResponseItem> items;
  for (std::string& text : args.user_texts) items.push_back(prompt_responses_user_message(std::move(text)));
  request.input = std::move(items);
  request.instructions = std::move(args.system);
  request.text = prompt_responses_text(prompt_chosen_format(args.response_format, args.output_format));
  request.settings = std::move(args.settings);
  return finish_native_prompt(std::move(request), model, std::nullopt);
}

spec::PromptSpec build_anthropic_prompt(const std::string& model, AnthropicPromptArgs args) {
  prompt_check_builder_model(model);
  drune::AnthropicMessagesRequest request;
  request.model = model;
  for (std::string& text : args.user_texts) {
    request.messages.push_back({"user", {drune::AnthropicTextBlock{std::move(text), std::nullopt, std::nullopt}}});
  }
  if (args.system) request.system = drune::AnthropicSystem(std::move(*args.system));
  const auto& choice = prompt_chosen_format(args.response_format, args.output_format);
  if (choice) {
    if (const auto* schema = std::get_if<ResponseFormatJsonSchema>(&*choice)) {
      request.output_config = drune::AnthropicOutputConfig{drune::AnthropicJsonSchemaFormat{schema->schema}};
    }
  }
  request.settings = std::move(args.settings);
  return finish_native_prompt(std::move(request), model, std::nullopt);
}

spec::PromptSpec build_gemini_prompt(const std::string& model, GooglePromptArgs args) {
  return build_google_prompt(model, std::move(args), false);
}

spec::PromptSpec build_vertex_prompt(const std::string& model, GooglePromptArgs args) {
  return build_google_prompt(model, std::move(args), true);
}

spec::PromptSpec finish_native_prompt(drune::ProviderRequest request, const std::string& model,
                                      std::optional<drune::ProviderName> explicit_provider) {
  spec::validate_model_id(model);
  if (const std::string* declared = prompt_body_model(request); declared != nullptr && *declared != model) {
    throw spec::PromptSpecError::prompt_invalid("body.model",
                                                "the request body model must equal the Prompt's literal model");
  }
  std::optional<spec::ResponseType> response_type = spec::native_response_type(request);
  if (response_type) {
    const PromptSchemaPlace place = prompt_schema_place(request);
    spec::validate_output_schema(response_type->schema, place.field, place.strict);
  }
  spec::PromptSpec prompt{std::move(request),           model,       {}, {}, {}, std::move(response_type),
                          std::move(explicit_provider), std::nullopt};
  spec::isolate_media_placeholders(prompt);
  prompt.variables = spec::collect_text_variables(prompt.request);
  return prompt;
}

void refresh_prompt(spec::PromptSpec& prompt) {
  prompt = finish_native_prompt(std::move(prompt.request), prompt.model, std::move(prompt.provider));
}

}  // namespace velk::python
