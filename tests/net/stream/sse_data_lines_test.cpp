#include "net/stream/sse_data_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream/chunked_feed.hpp"

namespace velk::net {
namespace {

struct DataLineCase {
  std::string name;
  std::string body;
  std::vector<std::string> payloads;
};

std::vector<std::string> data_lines_in_chunks(const std::vector<std::string_view>& chunks) {
  std::vector<std::string> payloads;
  SseDataLineReader reader([&](std::string_view payload) { payloads.emplace_back(payload); });
  for (std::string_view chunk : chunks) reader.feed(chunk);
  reader.finish();
  return payloads;
}

TEST(SseDataLineReader, ReadsEachDataLineAsOnePayloadUnderEveryChunking) {
  const DataLineCase cases[] = {
      {"done alone", "\n\ndata: [DONE]\n\n", {}},
      {"no data line", "{\"id\":\"x\",\"object\":\"chat.completion\"}", {}},
      {"usual shape",
       "event: message_start\ndata: {\"a\":1}\n\nevent: ping\ndata: {\"type\":\"ping\"}\n\n",
       {"{\"a\":1}", "{\"type\":\"ping\"}"}},
      {"spacing",
       "data:{\"a\":1}\ndata:    {\"b\":2}   \n   data: {\"c\":3}\n",
       {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}},
      {"case and space before colon", "Data: {\"a\":1}\ndata : {\"b\":2}\nDATA: x\n", {}},
      {"comments and other fields", ": comment\nid: 7\nretry: 10\nevent: x\ndata: 1\n", {"1"}},
      {"crlf and last line without line feed", "data: 1\r\ndata: 2\r\n\r\ndata: 3", {"1", "2", "3"}},
      {"done in the middle", "data: 1\ndata: [DONE]\ndata: [DONE]   \ndata: 2\ndata: [done]\n", {"1", "2", "[done]"}},
      {"data lines never join", "data: {\"a\":\ndata: 1}\n", {"{\"a\":", "1}"}},
      {"short lines", "data:\ndata: \ndata\n:\n", {}},
      {"lone carriage return is no line end", "data: 1\rdata: 2\n", {"1\rdata: 2"}},
      {"no-break spaces trimmed",
       "\xC2\xA0"
       "data:\xC2\xA0{\"a\":1}\n",
       {"{\"a\":1}"}},
      {"bad bytes become replacement characters", "data: {\"t\":\"\xFF\"}\n: \xFF\n", {"{\"t\":\"\xEF\xBF\xBD\"}"}},
  };
  for (const DataLineCase& each : cases) {
    for (const auto& chunks : testing::chunkings(each.body)) {
      ASSERT_EQ(data_lines_in_chunks(chunks), each.payloads) << each.name << " in " << chunks.size() << " chunks";
    }
  }
}

}  // namespace
}  // namespace velk::net
