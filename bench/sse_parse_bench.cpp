// Reading an event stream of 100,000 events fed in chunks of random sizes,
// as a network read hands them over. The counter gives bytes per second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "net/stream/sse_data_lines.hpp"
#include "net/stream/sse_event_parser.hpp"

namespace velk::bench {
namespace {

constexpr std::size_t kEvents = 100'000;

// Events shaped like a model's streamed reply: an event line, one JSON data
// line of about 150 bytes, every tenth event with a second data line.
const std::string& event_stream() {
  static const std::string text = [] {
    std::string stream;
    for (std::size_t i = 0; i < kEvents; ++i) {
      const std::string n = std::to_string(i);
      stream +=
          "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":"
          "{\"type\":\"text_delta\",\"text\":\"token " +
          n + " of a streamed answer, with some words\"}}\n";
      if (i % 10 == 0) stream += "data: {\"more\":" + n + "}\n";
      stream += "\n";
    }
    return stream;
  }();
  return text;
}

// Chunks of 1 byte to 16 KiB, the sizes drawn once.
const std::vector<std::string_view>& random_chunks() {
  static const std::vector<std::string_view> chunks = [] {
    const std::string& text = event_stream();
    std::mt19937 random(5);
    std::vector<std::string_view> all;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 16384)(random);
      all.push_back(std::string_view(text).substr(at, size));
      at += size;
    }
    return all;
  }();
  return chunks;
}

void BM_SseEventParser(benchmark::State& state) {
  const auto& chunks = random_chunks();
  for (auto _ : state) {
    std::size_t events = 0;
    net::SseEventParser parser([&](const net::SseEvent& event) {
      benchmark::DoNotOptimize(event.data.data());
      ++events;
    });
    for (std::string_view chunk : chunks) parser.feed(chunk);
    if (events != kEvents) state.SkipWithError("wrong event count");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * event_stream().size()));
}
BENCHMARK(BM_SseEventParser)->Unit(benchmark::kMillisecond);

void BM_SseDataLineReader(benchmark::State& state) {
  const auto& chunks = random_chunks();
  for (auto _ : state) {
    std::size_t payloads = 0;
    net::SseDataLineReader reader([&](std::string_view payload) {
      benchmark::DoNotOptimize(payload.data());
      ++payloads;
    });
    for (std::string_view chunk : chunks) reader.feed(chunk);
    reader.finish();
    if (payloads != kEvents + kEvents / 10) state.SkipWithError("wrong payload count");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * event_stream().size()));
}
BENCHMARK(BM_SseDataLineReader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
