// Our OpenAI client as a whole process, for timing against the `openai`
// Python SDK (openai_sdk_client.py) on the same loopback server
// (velk_openai_bench_server): COUNT sequential chat completion calls, or one
// streamed chat reply read into its chunks. Prints the seconds the calls
// took inside the process.
//
//   velk_openai_client_bench BASE_URL calls COUNT
//   velk_openai_client_bench BASE_URL stream
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/runtime/shared_runtime.hpp"
#include "drune/providers/openai_client.hpp"
#include "drune/providers/provider_registry.hpp"

namespace {

using velk::drune::OpenAiChatRequest;

OpenAiChatRequest openai_bench_request(bool stream) {
  OpenAiChatRequest request;
  request.model = "gpt-4o-mini";
  velk::drune::OpenAiChatMessage message;
  message.role = "user";
  message.content = velk::drune::OpenAiMessageContent(std::string("Say hello."));
  request.messages.push_back(std::move(message));
  if (stream) request.stream = true;
  return request;
}

velk::runtime::Task<int> openai_bench_calls(const velk::drune::OpenAiClient& client, int count) {
  int answered = 0;
  for (int i = 0; i < count; ++i) {
    const auto response = co_await client.call(openai_bench_request(false));
    answered += velk::drune::response_text(response).has_value();
  }
  co_return answered;
}

velk::runtime::Task<std::size_t> openai_bench_stream(const velk::drune::OpenAiClient& client) {
  const auto stream = co_await client.stream(openai_bench_request(true));
  co_return std::get<std::vector<velk::drune::OpenAiChatStreamChunk>>(stream).size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BASE_URL calls COUNT | BASE_URL stream\n", argv[0]);
    return 2;
  }
  auto settings = velk::drune::OpenAiClientSettings::with_api_key("sk-bench");
  settings.base_url = velk::drune::checked_provider_base_url("openai", argv[1]);
  const velk::drune::OpenAiClient client(std::move(settings));
  const std::string_view mode = argv[2];
  const auto start = std::chrono::steady_clock::now();
  if (mode == "calls") {
    const int count = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int answered = velk::runtime::block_on(velk::runtime::shared_runtime(), openai_bench_calls(client, count));
    if (answered != count) return 1;
  } else {
    const std::size_t chunks = velk::runtime::block_on(velk::runtime::shared_runtime(), openai_bench_stream(client));
    if (chunks != 20'000) return 1;
  }
  std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
