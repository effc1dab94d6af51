// Reading an OpenAI chat completion reply of about 1 MB (1,000 choices)
// into the reply records, against nlohmann::json::parse of the same bytes.
// The ratio benchmark gives the peer's time over ours (above 1: we are
// faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/record/record.hpp"
#include "drune/openai/chat_response.hpp"

namespace velk::bench {
namespace {

constexpr std::size_t kReplyChoices = 1000;

// Choices of the shapes a reply carries: plain text with citations, tool
// calls, refusals, and text with per-token log probabilities; about 1 KB
// each.
const std::string& reply_body() {
  static const std::string text = [] {
    const std::string prose(900, 'w');
    std::string body =
        R"({"id":"chatcmpl-bench","object":"chat.completion","created":1741569952,"model":"gpt-bench","choices":[)";
    for (std::size_t i = 0; i < kReplyChoices; ++i) {
      if (i != 0) body += ',';
      const auto n = std::to_string(i);
      body += R"({"index":)" + n + R"(,"finish_reason":"stop","message":{"role":"assistant",)";
      switch (i % 4) {
        case 0:
          body +=
              R"("content":")" + prose +
              R"(","refusal":null,"annotations":[{"type":"url_citation","url_citation":{"url":"https://example.com/)" +
              n + R"(","title":"Example","start_index":0,"end_index":42}}]},"logprobs":null})";
          break;
        case 1:
          body += R"("content":null,"tool_calls":[{"id":"call_)" + n +
                  R"(","type":"function","function":{"name":"lookup","arguments":"{\"q\":\")" + prose.substr(0, 780) +
                  R"(\"}"}}]},"logprobs":null})";
          break;
        case 2: body += R"("content":null,"refusal":")" + prose.substr(0, 880) + R"("}})"; break;
        default:
          body += R"("content":")" + prose.substr(0, 500) + R"("},"logprobs":{"content":[)";
          for (int token = 0; token < 4; ++token) {
            if (token != 0) body += ',';
            body += R"({"token":"www","logprob":-0.0123,"bytes":[119,119,119],"top_logprobs":[]})";
          }
          body += R"(],"refusal":[]}})";
      }
    }
    return body + R"(],"usage":{"prompt_tokens":19,"completion_tokens":250000,"total_tokens":250019,)"
                  R"("prompt_tokens_details":{"cached_tokens":0,"audio_tokens":0}},"system_fingerprint":"fp_1"})";
  }();
  return text;
}

void reply_read_ours(const std::string& text) {
  auto reply = record::read_from_text<drune::OpenAiChatResponse>(text);
  benchmark::DoNotOptimize(reply);
}

void reply_parse_nlohmann(const std::string& text) {
  auto value = nlohmann::json::parse(text);
  benchmark::DoNotOptimize(value);
}

void reply_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply_body().size()));
}

void BM_ChatReplyRead(benchmark::State& state) {
  const auto& text = reply_body();
  for (auto _ : state) reply_read_ours(text);
  reply_bytes(state);
}

void BM_ChatReplyNlohmannParse(benchmark::State& state) {
  const auto& text = reply_body();
  for (auto _ : state) reply_parse_nlohmann(text);
  reply_bytes(state);
}

double reply_timed_seconds(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and the peer's in turn on each iteration, so that the ratio compares
// runs made under the same conditions.
void BM_ChatReplyRatioToNlohmann(benchmark::State& state) {
  const auto& text = reply_body();
  double read = 0;
  double parse = 0;
  for (auto _ : state) {
    const double ours = reply_timed_seconds([&] { reply_read_ours(text); });
    read += ours;
    parse += reply_timed_seconds([&] { reply_parse_nlohmann(text); });
    state.SetIterationTime(ours);
  }
  state.counters["parse_over_read"] = parse / read;
  state.counters["body_bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_ChatReplyRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatReplyNlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatReplyRatioToNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
}  // namespace velk::bench
