#pragma once

// The offline provider client: no network, no credentials, no randomness.
// Each call takes the next queued answer, in order; once none is queued it
// echoes the request's last user message. Every answer is an OpenAI chat
// completion of a fixed shape.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "drune/providers/provider_client.hpp"

namespace velk::drune {

// The canned chat completion of a text: id "mock_response", object
// "chat.completion", created 0, model "mock-model", one choice (index 0, an
// assistant message holding the text, finish reason "stop") and usage of
// zeros.
ProviderResponse canned_chat_completion(std::string text);

// The echo of a request: the content of the last message whose role is
// exactly "user" in an OpenAI chat request (its text, or the texts of its
// text parts joined), else the empty text.
std::string mock_echo_text(const ProviderRequest& request);

// Copies share one answer queue: an answer queued through any copy is served
// once, by whichever copy is called first.
class MockProvider final : public ProviderClient {
 public:
  explicit MockProvider(ProviderName name);

  // Queues the canned chat completion of the text.
  void push_text(std::string text);
  // The answers still queued.
  std::size_t remaining() const;

  // The next queued answer, else the echo; never fails.
  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  // Always fails with BadRequest "mock", "mock stream queue is empty": no
  // stream answer is ever queued.
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return name_; }

 private:
  // The next queued answer, else the echo of the request.
  ProviderResponse answer(const ProviderRequest& request) const;

  struct AnswerQueue {
    mutable std::mutex mutex;
    std::deque<ProviderResponse> answers;
  };

  ProviderName name_;
  std::shared_ptr<AnswerQueue> queue_;
};

}  // namespace velk::drune
