#include "spec/prompt/prompt_to_spec.hpp"

#include <optional>
#include <utility>

#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {

namespace {

using drune::ProviderName;
using drune::ProviderRequest;
using drune::ProviderRequestKind;

bool validates_to_the_same(const PromptSpec& fresh, const PromptSpec& prompt) {
  return fresh.request == prompt.request && fresh.model == prompt.model && fresh.provider == prompt.provider;
}

// The prompt the authored form validates to, when that is the prompt's own
// request, model and provider.
std::optional<PromptSpec> revalidated_authored_form(const AuthoredPrompt& authored, const PromptSpec& prompt) {
  try {
    PromptSpec fresh = validate_prompt(authored);
    if (validates_to_the_same(fresh, prompt)) return fresh;
  } catch (const PromptSpecError&) {
  }
  return std::nullopt;
}

struct NativeForm {
  PromptFormat format;
  ProviderName::Kind provider;
  Json body;
};

NativeForm written_native_form(const ProviderRequest& request) {
  using Kind = ProviderName::Kind;
  switch (request.kind()) {
    case ProviderRequestKind::OpenAiChatCompletion:
      return {PromptFormat::ChatCompletion, Kind::OpenAi,
              drune::write_openai_chat_request_value(std::get<drune::OpenAiChatRequest>(request))};
    case ProviderRequestKind::OpenAiResponses:
      return {PromptFormat::Responses, Kind::OpenAi,
              drune::write_openai_responses_request_value(std::get<drune::OpenAiResponsesRequest>(request))};
    case ProviderRequestKind::AnthropicMessage:
      return {PromptFormat::Messages, Kind::Anthropic,
              drune::write_anthropic_messages_request_value(std::get<drune::AnthropicMessagesRequest>(request))};
    case ProviderRequestKind::GeminiGenerateContent:
      return {
          PromptFormat::GenerateContent, Kind::Google,
          drune::write_google_generate_content_request_value(std::get<drune::GoogleGenerateContentRequest>(request))};
    case ProviderRequestKind::KuvSystemOne:
      return {PromptFormat::SystemOne, Kind::Kuv, drune::write_kuv_request_value(std::get<drune::KuvRequest>(request))};
    default: throw PromptSpecError::prompt_invalid("format", "this request kind is not a Prompt format");
  }
}

NativeForm native_form(const ProviderRequest& request) {
  try {
    return written_native_form(request);
  } catch (const json::ValueTooDeepError& error) {
    throw PromptSpecError::serialize(error.what());
  }
}

// Removes `model`; the last member takes its place, the others keep theirs.
void remove_model(Json& body) {
  const auto found = body.find("model");
  if (found == body.end()) return;
  Json rebuilt = Json::object();
  const std::string last = std::prev(body.end()).key();
  for (auto it = body.begin(); it != body.end(); ++it) {
    if (it.key() == "model") {
      if (last != "model") rebuilt[last] = body[last];
    } else if (it.key() != last) {
      rebuilt[it.key()] = std::move(it.value());
    }
  }
  body = std::move(rebuilt);
}

// The native form (provider, model, format, body) written from the request.
AuthoredPrompt native_prompt_spec(const PromptSpec& prompt) {
  NativeForm form = native_form(prompt.request);
  if (!form.body.is_object()) throw PromptSpecError::prompt_invalid("body", "a native body is a JSON object");
  remove_model(form.body);
  AuthoredPrompt spec;
  spec.provider = prompt.provider ? *prompt.provider : ProviderName{form.provider, {}};
  spec.model = prompt.model;
  spec.format = form.format;
  spec.body = std::move(form.body);
  return spec;
}

}  // namespace

AuthoredPrompt prompt_to_spec(const PromptSpec& prompt) {
  if (prompt.authored && revalidated_authored_form(*prompt.authored, prompt)) return *prompt.authored;
  return native_prompt_spec(prompt);
}

ValidatedSpec validated_prompt_spec(const PromptSpec& prompt) {
  if (prompt.authored) {
    if (std::optional<PromptSpec> fresh = revalidated_authored_form(*prompt.authored, prompt)) {
      return ValidatedSpec{*prompt.authored, std::move(*fresh)};
    }
  }
  AuthoredPrompt native = native_prompt_spec(prompt);
  PromptSpec validated = validate_prompt(native);
  return ValidatedSpec{std::move(native), std::move(validated)};
}

Json authored_prompt_to_json_value(const PromptSpec& prompt) {
  record::ValueSink sink;
  write_prompt_spec(sink, prompt);
  return sink.take();
}

void write_authored_prompt_json(const PromptSpec& prompt, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  write_prompt_spec(sink, prompt);
}

}  // namespace velk::spec
