// A loopback HTTP/1.1 server that answers OpenAI chat completion calls from
// memory, for timing OpenAI clients (ours, and the `openai` Python SDK)
// against the same peer. Requests under "/stream/" get one streamed reply of
// 20,000 chunks, every other request one chat completion. Prints its port,
// then serves until the given number of seconds has passed (600 by default).
// With an answer delay, every request is answered that many milliseconds
// after it arrived, each connection waiting on its own timer (the stand-in
// for a model's latency in the agent thread benchmark, agent_threads.py).
//
//   velk_openai_bench_server [seconds [answer_delay_ms]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "loopback_http_server.hpp"

namespace {

constexpr int kStreamChunks = 20'000;

std::string openai_bench_response(std::string_view content_type, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(content_type) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A chat completion as the service sends it.
std::string openai_bench_completion() {
  return openai_bench_response(
      "application/json",
      R"({"id":"chatcmpl-bench","object":"chat.completion","created":1741569952,"model":"gpt-4o-mini-2024-07-18",)"
      R"("choices":[{"index":0,"message":{"role":"assistant","content":"Hello! How can I assist you today?",)"
      R"("refusal":null,"annotations":[]},"logprobs":null,"finish_reason":"stop"}],)"
      R"("usage":{"prompt_tokens":19,"completion_tokens":10,"total_tokens":29,)"
      R"("prompt_tokens_details":{"cached_tokens":0,"audio_tokens":0},)"
      R"("completion_tokens_details":{"reasoning_tokens":0,"audio_tokens":0,"accepted_prediction_tokens":0,)"
      R"("rejected_prediction_tokens":0}},"service_tier":"default","system_fingerprint":"fp_bench"})");
}

// A streamed chat completion of kStreamChunks chunks: the role first, a word
// a chunk, the finish reason last, then "[DONE]".
std::string openai_bench_stream() {
  const std::string head =
      R"({"id":"chatcmpl-bench","object":"chat.completion.chunk","created":1741569952,"model":"gpt-4o-mini-2024-07-18",)"
      R"("service_tier":"default","system_fingerprint":"fp_bench","choices":[{"index":0,"delta":)";
  std::string body;
  for (int i = 0; i < kStreamChunks; ++i) {
    body += "data: " + head;
    if (i == 0) {
      body += R"({"role":"assistant","content":"","refusal":null},"logprobs":null,"finish_reason":null}]})";
    } else if (i == kStreamChunks - 1) {
      body += R"({},"logprobs":null,"finish_reason":"stop"}]})";
    } else {
      body += R"({"content":" word)" + std::to_string(i) +
              R"("},"logprobs":null,"finish_reason":null}],"obfuscation":"x1"})";
    }
    body += "\n\n";
  }
  body += "data: [DONE]\n\n";
  return openai_bench_response("text/event-stream; charset=utf-8", body);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const std::chrono::milliseconds answer_delay(argc > 2 ? std::atoi(argv[2]) : 0);
  const std::string completion = openai_bench_completion();
  const std::string stream = openai_bench_stream();
  velk::bench::LoopbackHttpServer server(
      [&](std::string_view head) -> std::string_view {
        return head.starts_with("POST /stream/") ? stream : completion;
      },
      answer_delay);
  std::printf("%d\n", server.port());
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
