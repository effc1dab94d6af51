#include "drune/providers/mock_provider.hpp"

#include <variant>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

std::string mock_content_text(const OpenAiMessageContent& content) {
  if (const auto* text = std::get_if<std::string>(&content)) return *text;
  std::string joined;
  for (const OpenAiContentPart& part : std::get<std::vector<OpenAiContentPart>>(content)) {
    if (const auto* text = std::get_if<OpenAiTextPart>(&part)) joined += text->text;
  }
  return joined;
}

// No stream answer is ever queued for a mock.
ProviderStream refused_mock_stream() {
  throw ProviderError(ProviderError::BadRequest{"mock", "mock stream queue is empty"});
}

}  // namespace

ProviderResponse canned_chat_completion(std::string text) {
  OpenAiChatChoice choice;
  choice.index = 0;
  choice.message.role = "assistant";
  choice.message.content = OpenAiMessageContent(std::move(text));
  choice.finish_reason = "stop";
  OpenAiChatResponse response;
  response.id = "mock_response";
  response.object = "chat.completion";
  response.created = 0;
  response.model = "mock-model";
  response.choices.push_back(std::move(choice));
  response.usage = OpenAiUsage{};
  return ProviderResponse(std::move(response));
}

std::string mock_echo_text(const ProviderRequest& request) {
  const auto* chat = std::get_if<OpenAiChatRequest>(&request);
  if (chat == nullptr) return {};
  for (auto message = chat->messages.rbegin(); message != chat->messages.rend(); ++message) {
    if (message->role != "user") continue;
    return message->content ? mock_content_text(*message->content) : std::string();
  }
  return {};
}

MockProvider::MockProvider(ProviderName name) : name_(std::move(name)), queue_(std::make_shared<AnswerQueue>()) {}

void MockProvider::push_text(std::string text) {
  ProviderResponse answer = canned_chat_completion(std::move(text));
  const std::lock_guard lock(queue_->mutex);
  queue_->answers.push_back(std::move(answer));
}

std::size_t MockProvider::remaining() const {
  const std::lock_guard lock(queue_->mutex);
  return queue_->answers.size();
}

ProviderResponse MockProvider::answer(const ProviderRequest& request) const {
  {
    const std::lock_guard lock(queue_->mutex);
    if (!queue_->answers.empty()) {
      ProviderResponse queued = std::move(queue_->answers.front());
      queue_->answers.pop_front();
      return queued;
    }
  }
  return canned_chat_completion(mock_echo_text(request));
}

runtime::Task<ProviderResponse> MockProvider::call(ProviderRequest request) const { co_return answer(request); }

runtime::Task<ProviderStream> MockProvider::stream(ProviderRequest /*request*/) const {
  co_return refused_mock_stream();
}

}  // namespace velk::drune
