#include "spec/prompt/validate_prompt.hpp"
#include "base/record/record.hpp"

#include <array>
#include <string>

#include "base/failure/failure.hpp"
#include "base/failure/read_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/content.hpp"
#include "base/text/unicode_space.hpp"
#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/output_schema.hpp"
#include "spec/prompt/portable_conversion.hpp"
#include "spec/prompt/text_variables.hpp"

namespace velk::spec {

namespace {

using drune::ProviderName;
using drune::ProviderRequest;
using drune::ProviderRequestKind;

// U+0000 to U+001F and U+007F to U+009F (the C1 controls are C2 80 to C2 9F
// in UTF-8).
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

std::string_view format_name(PromptFormat format) {
  static constexpr std::array<std::string_view, 5> kNames{"chat_completion", "responses", "messages",
                                                          "generate_content", "system_one"};
  return kNames[static_cast<std::size_t>(format)];
}

bool provider_accepts(const ProviderName& provider, PromptFormat format) {
  using Kind = ProviderName::Kind;
  if (provider.kind == Kind::Custom) return true;
  switch (format) {
    case PromptFormat::ChatCompletion:
    case PromptFormat::Responses: return provider.kind == Kind::OpenAi;
    case PromptFormat::Messages: return provider.kind == Kind::Anthropic;
    case PromptFormat::GenerateContent: return provider.kind == Kind::Google || provider.kind == Kind::Vertex;
    case PromptFormat::SystemOne: return provider.kind == Kind::Kuv;
  }
  return false;
}

// The first portable member present beside a native body, if any.
const char* portable_member_present(const AuthoredPrompt& authored) {
  if (authored.system) return "system";
  if (authored.messages) return "messages";
  if (authored.settings) return "settings";
  if (authored.response_format) return "response_format";
  return nullptr;
}

ProviderRequest read_native_body(PromptFormat format, const Json& body) {
  switch (format) {
    case PromptFormat::ChatCompletion: return drune::read_openai_chat_request_value(body);
    case PromptFormat::Responses: return drune::read_openai_responses_request_value(body);
    case PromptFormat::Messages: return drune::read_anthropic_messages_request_value(body);
    case PromptFormat::GenerateContent: return record::read_from_value<drune::GoogleGenerateContentRequest>(body);
    case PromptFormat::SystemOne: return record::read_from_value<drune::KuvRequest>(body);
  }
  throw std::logic_error("unknown prompt format");
}

ProviderRequest native_request(const AuthoredPrompt& authored) {
  const PromptFormat format = *authored.format;
  if (authored.provider && !provider_accepts(*authored.provider, format)) {
    throw PromptSpecError::prompt_invalid("format", "provider " + std::string(authored.provider->id()) +
                                                        " does not accept format " + std::string(format_name(format)));
  }
  if (authored.body->contains("model")) {
    throw PromptSpecError::prompt_invalid("body.model", "the model is `model`; remove it from the native body");
  }
  // The body is copied below, and copying walks it: a body nested past what
  // the reader takes fails as the reader would. The body counts as the
  // member of its request envelope, which is one level more.
  if (json::nests_deeper_than(*authored.body, json::kMaxValueDepth - 1)) {
    throw PromptSpecError::prompt_invalid("body", record::kRecursionLimit);
  }
  Json body = *authored.body;
  if (format != PromptFormat::GenerateContent) body["model"] = authored.model;
  try {
    return read_native_body(format, body);
  } catch (const ReadError& error) {
    throw PromptSpecError::prompt_invalid("body", error.message());
  }
}

const Json* member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

struct SchemaPlace {
  ResponseType declaration;
  std::string field;
  bool strict = false;
};

// The schema of an OpenAI json_schema format description, when it is one.
std::optional<SchemaPlace> openai_schema(const Json* format, const Json* description, std::string field) {
  if (format == nullptr || description == nullptr) return std::nullopt;
  const Json* type = member(*format, "type");
  const Json* schema = member(*description, "schema");
  if (type == nullptr || *type != "json_schema" || schema == nullptr) return std::nullopt;
  const Json* name = member(*description, "name");
  const Json* strict = member(*description, "strict");
  return SchemaPlace{{name != nullptr && name->is_string() ? name->get<std::string>() : std::string(), *schema},
                     std::move(field),
                     strict != nullptr && *strict == true};
}

// Whether the request's own record holds the member an output schema is
// declared in; a request without it declares none, and is not written out.
bool may_declare_output(const ProviderRequest& request) {
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      return std::get<drune::OpenAiChatRequest>(request).response_format.has_value();
    case ProviderRequestKind::OpenAiResponses: return std::get<drune::OpenAiResponsesRequest>(request).text.has_value();
    case ProviderRequestKind::AnthropicMessage:
      return std::get<drune::AnthropicMessagesRequest>(request).output_config.has_value();
    case ProviderRequestKind::GeminiGenerateContent: {
      const auto& config = std::get<drune::GoogleGenerateContentRequest>(request).settings.generation_config;
      return config.has_value() && config->response_schema.has_value();
    }
    default: return false;
  }
}

std::optional<SchemaPlace> schema_place(const ProviderRequest& request) {
  if (!may_declare_output(request)) return std::nullopt;
  const Json envelope = drune::provider_request_to_json_value(request);
  const Json& body = envelope.at("body");
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion: {
      const Json* format = member(body, "response_format");
      const Json* description = format == nullptr ? nullptr : member(*format, "json_schema");
      return openai_schema(format, description, "body.response_format.json_schema.schema");
    }
    case ProviderRequestKind::OpenAiResponses: {
      const Json* text = member(body, "text");
      const Json* format = text == nullptr ? nullptr : member(*text, "format");
      return openai_schema(format, format, "body.text.format.schema");
    }
    case ProviderRequestKind::AnthropicMessage: {
      const Json* config = member(body, "output_config");
      const Json* format = config == nullptr ? nullptr : member(*config, "format");
      const Json* schema = format == nullptr ? nullptr : member(*format, "schema");
      if (schema == nullptr) return std::nullopt;
      return SchemaPlace{{"response", *schema}, "body.output_config.format.schema", false};
    }
    case ProviderRequestKind::GeminiGenerateContent: {
      const Json* config = member(body, "generation_config");
      const Json* schema = config == nullptr ? nullptr : member(*config, "response_schema");
      if (schema == nullptr) return std::nullopt;
      return SchemaPlace{{"response", *schema}, "body.generation_config.response_schema", false};
    }
    default: return std::nullopt;
  }
}

void check_declared_output(PromptSpec& spec) {
  if (auto place = schema_place(spec.request)) {
    validate_output_schema(place->declaration.schema, place->field, place->strict);
    spec.response_type = std::move(place->declaration);
  }
}

// Media isolation, then the text variables of the request. Isolation leaves
// a request as it is when none of its strings is empty or holds `${media:`
// (as rendering relies on too); its compact text shows both at once (a
// string's quotation marks are escaped, so `""` is an empty string or errs
// on the safe side), and the variables are then read from that text. A
// request that cannot be written takes the full steps, which report it.
void isolate_media_and_collect_variables(PromptSpec& spec) {
  std::string text;
  bool left_as_it_is = false;
  try {
    drune::write_provider_request_text(spec.request, text);
    left_as_it_is = text.find("${media:") == std::string::npos && text.find("\"\"") == std::string::npos;
  } catch (const velk::Failure&) {
  }
  if (left_as_it_is) {
    spec.variables = find_text_variables(text);
    return;
  }
  isolate_media_placeholders(spec);
  spec.variables = collect_text_variables(spec.request);
}

PromptSpec validate_portable(const AuthoredPrompt& authored) {
  PortableConversion conversion = convert_portable_prompt(authored);
  PromptSpec spec{std::move(conversion.request), authored.model, {}, {}, {}, std::nullopt, std::nullopt, std::nullopt};
  check_declared_output(spec);
  isolate_media_and_collect_variables(spec);
  spec.provider = authored.provider;
  for (const MediaBinding& binding : conversion.bindings) {
    validate_prompt_media(spec, binding.name, binding.source, binding.kind);
  }
  spec.media_kinds = std::move(conversion.media_kinds);
  spec.authored = authored;
  return spec;
}

}  // namespace

void validate_model_id(std::string_view model) {
  if (text::trim_unicode_space(model).empty())
    throw PromptSpecError::prompt_invalid("model", "must be a nonempty provider model id");
  if (has_control_character(model))
    throw PromptSpecError::prompt_invalid("model", "must not contain control characters");
  if (model.find("${") != std::string_view::npos || model.find("{{") != std::string_view::npos) {
    throw PromptSpecError::prompt_invalid(
        "model", "is a literal model id; `${name}` and `{{name}}` placeholders are not allowed");
  }
}

std::optional<ResponseType> native_response_type(const ProviderRequest& request) {
  auto place = schema_place(request);
  if (!place) return std::nullopt;
  return std::move(place->declaration);
}

PromptSpec validate_prompt(const AuthoredPrompt& authored) {
  validate_model_id(authored.model);
  if (!authored.format && !authored.body) return validate_portable(authored);
  if (!authored.format) throw PromptSpecError::prompt_invalid("format", "native `body` requires a `format`");
  if (!authored.body) throw PromptSpecError::prompt_invalid("body", "native `format` requires a `body`");
  if (const char* field = portable_member_present(authored)) {
    throw PromptSpecError::prompt_invalid(field, "portable fields cannot accompany a native `body`");
  }
  PromptSpec spec{native_request(authored), authored.model, {}, {}, {}, std::nullopt, std::nullopt, std::nullopt};
  check_declared_output(spec);
  isolate_media_and_collect_variables(spec);
  spec.provider = authored.provider;
  spec.authored = authored;
  return spec;
}

}  // namespace velk::spec
