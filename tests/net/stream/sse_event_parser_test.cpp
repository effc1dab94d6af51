#include "net/stream/sse_event_parser.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/stream/chunked_feed.hpp"

namespace velk::net {
namespace {

struct Event {
  std::string type;
  std::string data;
  std::string id;
  friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << "{" << event.type << "|" << event.data << "|" << event.id << "}";
}

struct EventCase {
  std::string name;
  std::string stream;
  std::vector<Event> events;
};

std::vector<Event> parse_in_chunks(const std::vector<std::string_view>& chunks) {
  std::vector<Event> events;
  SseEventParser parser([&](const SseEvent& event) {
    events.push_back({std::string(event.type), std::string(event.data), std::string(event.id)});
  });
  for (std::string_view chunk : chunks) parser.feed(chunk);
  return events;
}

TEST(SseEventParser, BuildsEventsFromFieldLinesUnderEveryChunking) {
  const EventCase cases[] = {
      {"data lines join", "data: YHOO\ndata: +2\ndata: 10\n\n", {{"message", "YHOO\n+2\n10", ""}}},
      {"types and ids",
       ": test stream\n\ndata: first event\nid: 1\n\ndata:second event\nid\n\ndata:  third event\n\n",
       {{"message", "first event", "1"}, {"message", "second event", ""}, {"message", " third event", ""}}},
      {"empty data fields", "data\n\ndata\ndata\n\ndata:\n", {{"message", "", ""}, {"message", "\n", ""}}},
      {"named events",
       "event: add\ndata: 73857293\n\nevent: remove\ndata: 2153\n\n",
       {{"add", "73857293", ""}, {"remove", "2153", ""}}},
      {"event without data is not dispatched and its type is forgotten",
       "event: x\n\ndata: y\n\n",
       {{"message", "y", ""}}},
      {"every line ending",
       "data: a\r\n\r\ndata: b\r\rdata: c\n\n",
       {{"message", "a", ""}, {"message", "b", ""}, {"message", "c", ""}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "data: x\n\n",
       {{"message", "x", ""}}},
      {"unterminated event dropped", "data: kept\n\ndata: lost", {{"message", "kept", ""}}},
      {"unknown fields and id with nul", std::string("foo: bar\nid: a\0b\ndata: z\n\n", 26), {{"message", "z", ""}}},
      {"bad bytes", "data: \xC3\n\n", {{"message", "\xEF\xBF\xBD", ""}}},
  };
  for (const EventCase& each : cases) {
    for (const auto& chunks : testing::chunkings(each.stream)) {
      ASSERT_EQ(parse_in_chunks(chunks), each.events) << each.name << " in " << chunks.size() << " chunks";
    }
  }
}

TEST(SseEventParser, ReadsAChunkOfManyCarriageReturnLinesInLinearTime) {
  // 8 MB of events whose lines end at a lone carriage return, in one chunk:
  // each line end is found without scanning the rest of the chunk again.
  const std::string event = "data: 0123456789abcdef\rid: 7\r\r";
  const std::size_t count = 8 * 1024 * 1024 / event.size();
  std::string stream;
  stream.reserve(event.size() * count);
  for (std::size_t i = 0; i < count; ++i) stream += event;

  std::size_t read = 0;
  bool all_alike = true;
  SseEventParser parser([&](const SseEvent& each) {
    ++read;
    all_alike = all_alike && each.type == "message" && each.data == "0123456789abcdef" && each.id == "7";
  });
  const auto started = std::chrono::steady_clock::now();
  parser.feed(stream);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(read, count);
  EXPECT_TRUE(all_alike);
  // About 0.1 s optimised and 1 s under the sanitizers; a scan of the rest of
  // the chunk at every line end took over a minute optimised.
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(SseEventParser, KeepsTheLastValidRetryTime) {
  SseEventParser parser([](const SseEvent&) {});
  EXPECT_EQ(parser.retry_ms(), std::nullopt);
  parser.feed("retry: 3000\n\nretry: 12a\nretry: \nretry: 99999999999999999999999\n");
  EXPECT_EQ(parser.retry_ms(), 3000u);
}

}  // namespace
}  // namespace velk::net
