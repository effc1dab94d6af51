#include "drune/providers/provider_registry.hpp"

#include <string_view>

namespace velk::drune {
namespace {

// Appends a piece of text to the optional joined text.
void join_text(std::optional<std::string>& joined, std::string_view piece) {
  if (!joined) joined.emplace();
  joined->append(piece);
}

std::optional<std::string> chat_response_text(const OpenAiChatResponse& response) {
  if (response.choices.empty() || !response.choices.front().message.content) return std::nullopt;
  const OpenAiMessageContent& content = *response.choices.front().message.content;
  if (const auto* text = std::get_if<std::string>(&content)) return *text;
  std::optional<std::string> joined;
  for (const OpenAiContentPart& part : std::get<std::vector<OpenAiContentPart>>(content)) {
    if (const auto* text = std::get_if<OpenAiTextPart>(&part)) join_text(joined, text->text);
  }
  return joined;
}

std::optional<std::string> responses_response_text(const OpenAiResponsesResponse& response) {
  std::optional<std::string> joined;
  for (const OpenAiResponseItem& item : response.output) {
    const auto* message = std::get_if<OpenAiMessageItem>(&item);
    if (message == nullptr) continue;
    for (const OpenAiResponseContentPart& part : message->content) {
      if (const auto* input = std::get_if<OpenAiInputTextPart>(&part)) join_text(joined, input->text);
      if (const auto* output = std::get_if<OpenAiOutputTextPart>(&part)) join_text(joined, output->text);
    }
  }
  return joined;
}

std::optional<std::string> anthropic_response_text(const AnthropicMessagesResponse& response) {
  std::optional<std::string> joined;
  for (const AnthropicContentBlock& block : response.content) {
    if (const auto* text = std::get_if<AnthropicTextBlock>(&block)) join_text(joined, text->text);
  }
  return joined;
}

std::optional<std::string> gemini_response_text(const GoogleGenerateContentResponse& response) {
  if (response.candidates.empty()) return std::nullopt;
  std::optional<std::string> joined;
  for (const GooglePart& part : response.candidates.front().content.parts) {
    if (const auto* text = std::get_if<GoogleTextPart>(&part)) join_text(joined, text->text);
    if (const auto* thought = std::get_if<GoogleThoughtPart>(&part)) join_text(joined, thought->text);
  }
  return joined;
}

}  // namespace

std::size_t ProviderNameHash::operator()(const ProviderName& name) const noexcept {
  const std::size_t kind = static_cast<std::size_t>(name.kind);
  if (name.kind != ProviderName::Kind::Custom) return kind;
  return std::hash<std::string_view>{}(name.custom_name) ^ (kind * 0x9E3779B97F4A7C15ULL);
}

void ProviderRegistry::register_client(ProviderClientHandle client) {
  ProviderName name = client->name();
  clients_.insert_or_assign(std::move(name), std::move(client));
}

ProviderRegistry ProviderRegistry::with_client(ProviderClientHandle client) && {
  register_client(std::move(client));
  return std::move(*this);
}

ProviderRegistry ProviderRegistry::from_mock(const MockProvider& mock) {
  return ProviderRegistry().with_client(std::make_shared<MockProvider>(mock));
}

ProviderClientHandle ProviderRegistry::lookup(const ProviderName& name) const {
  const auto found = clients_.find(name);
  return found == clients_.end() ? nullptr : found->second;
}

std::vector<std::string> ProviderRegistry::names() const {
  std::vector<std::string> names;
  names.reserve(clients_.size());
  for (const auto& entry : clients_) names.emplace_back(entry.first.id());
  return names;
}

std::optional<std::string> response_text(const ProviderResponse& response) {
  if (const auto* chat = std::get_if<OpenAiChatResponse>(&response)) return chat_response_text(*chat);
  if (const auto* responses = std::get_if<OpenAiResponsesResponse>(&response))
    return responses_response_text(*responses);
  if (const auto* message = std::get_if<AnthropicMessagesResponse>(&response)) return anthropic_response_text(*message);
  if (const auto* gemini = std::get_if<GoogleGenerateContentResponse>(&response)) return gemini_response_text(*gemini);
  return std::nullopt;
}

}  // namespace velk::drune
