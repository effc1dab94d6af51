// Reading and writing a chat body of about 1 MB with 2,000 messages through
// the declared records, against nlohmann::json::parse + dump of the same
// bytes. The counters give the time per message; the ratio benchmark gives
// the peer's time over ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/record/record.hpp"
#include "drune/openai/chat_request.hpp"

namespace velk::bench {
namespace {

constexpr std::size_t kMessages = 2000;

// Messages of every shape the chat body knows, about 520 bytes each on average.
const std::string& chat_body() {
  static const std::string text = [] {
    const std::string prose(500, 'w');
    std::string body = R"({"model":"gpt-bench","messages":[)";
    for (std::size_t i = 0; i < kMessages; ++i) {
      if (i != 0) body += ',';
      const auto n = std::to_string(i);
      switch (i % 4) {
        case 0: body += R"({"role":"user","content":")" + prose + " " + n + R"("})"; break;
        case 1:
          body += R"({"role":"user","content":[{"type":"text","text":")" + prose.substr(0, 420) + n +
                  R"("},{"type":"image_url","image_url":{"url":"https://example.com/)" + n +
                  R"(.png","detail":"low"}}]})";
          break;
        case 2:
          body += R"({"role":"assistant","content":")" + prose.substr(0, 330) + R"(","tool_calls":[{"id":"call_)" + n +
                  R"(","type":"function","function":{"name":"lookup","arguments":"{\"q\":\")" + n + R"(\"}"}}]})";
          break;
        default:
          body += R"({"role":"tool","tool_call_id":"call_)" + n + R"(","content":")" + prose.substr(0, 460) + R"("})";
      }
    }
    return body + R"(],"temperature":0.7,"max_tokens":512,"stream":false,"metadata":{"run":"bench"}})";
  }();
  return text;
}

void read_ours(const std::string& text) {
  auto request = record::read_from_text<drune::OpenAiChatRequest>(text);
  benchmark::DoNotOptimize(request);
}

void write_ours(const drune::OpenAiChatRequest& request) {
  std::string out;
  drune::write_openai_chat_request_text(request, out);
  benchmark::DoNotOptimize(out);
}

void parse_nlohmann(const std::string& text) {
  auto value = nlohmann::json::parse(text);
  benchmark::DoNotOptimize(value);
}

void dump_nlohmann(const nlohmann::json& value) {
  auto out = value.dump();
  benchmark::DoNotOptimize(out);
}

void per_message(benchmark::State& state) {
  // Seconds per message, shown with its SI prefix (4.2u is 4.2 microseconds).
  state.counters["time_per_message"] = benchmark::Counter(
      static_cast<double>(kMessages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chat_body().size()));
}

void BM_ChatRead(benchmark::State& state) {
  const auto& text = chat_body();
  for (auto _ : state) read_ours(text);
  per_message(state);
}

void BM_ChatWrite(benchmark::State& state) {
  const auto request = record::read_from_text<drune::OpenAiChatRequest>(chat_body());
  for (auto _ : state) write_ours(request);
  per_message(state);
}

void BM_ChatNlohmannParse(benchmark::State& state) {
  const auto& text = chat_body();
  for (auto _ : state) parse_nlohmann(text);
  per_message(state);
}

void BM_ChatNlohmannDump(benchmark::State& state) {
  const auto value = nlohmann::json::parse(chat_body());
  for (auto _ : state) dump_nlohmann(value);
  per_message(state);
}

double timed_seconds(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and the peer's read and write in turn on each iteration, so that the
// ratios compare runs made under the same conditions.
void BM_ChatRatioToNlohmann(benchmark::State& state) {
  const auto& text = chat_body();
  const auto request = record::read_from_text<drune::OpenAiChatRequest>(text);
  const auto value = nlohmann::json::parse(text);
  double read = 0, write = 0, parse = 0, dump = 0;
  for (auto _ : state) {
    const double ours_read = timed_seconds([&] { read_ours(text); });
    const double ours_write = timed_seconds([&] { write_ours(request); });
    read += ours_read;
    write += ours_write;
    parse += timed_seconds([&] { parse_nlohmann(text); });
    dump += timed_seconds([&] { dump_nlohmann(value); });
    state.SetIterationTime(ours_read + ours_write);
  }
  state.counters["parse_over_read"] = parse / read;
  state.counters["dump_over_write"] = dump / write;
  state.counters["both_over_ours"] = (parse + dump) / (read + write);
  state.counters["body_bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_ChatRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatNlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatNlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatRatioToNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
}  // namespace velk::bench
