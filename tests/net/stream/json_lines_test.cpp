#include "net/stream/json_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream/stream_error.hpp"
#include "net/stream/chunked_feed.hpp"

namespace velk::net {
namespace {

std::vector<std::string> read_in_chunks(const std::vector<std::string_view>& chunks) {
  std::vector<std::string> lines;
  JsonLinesReader reader([&](std::string_view line) { lines.emplace_back(line); });
  for (std::string_view chunk : chunks) reader.feed(chunk);
  reader.finish();
  return lines;
}

TEST(JsonLinesReader, HandsOnEachNonBlankTrimmedLine) {
  const std::string stream = "\n{\"a\":1}\r\n  \t\n  {\"b\":[2]}  \n\n{\"c\":3}";
  for (const auto& chunks : testing::chunkings(stream)) {
    ASSERT_EQ(read_in_chunks(chunks), (std::vector<std::string>{"{\"a\":1}", "{\"b\":[2]}", "{\"c\":3}"}));
  }
  EXPECT_TRUE(read_in_chunks({"", "\n \n"}).empty());
}

TEST(JsonLinesReader, BadBytesFailWithTheirIndexInTheWholeStream) {
  struct Case {
    std::string stream;
    std::string message;
  };
  const Case cases[] = {
      {"{\"a\":1}\n{\"b\":\"\xFF\"}\n", "invalid utf-8 sequence of 1 bytes from index 14"},
      // Cut off by the line feed: invalid, as in the whole text.
      {"{}\n\"\xE2\x82\n", "invalid utf-8 sequence of 2 bytes from index 4"},
      {"{}\n\"\xE2\x82", "incomplete utf-8 byte sequence from index 4"},
  };
  for (const Case& each : cases) {
    for (const auto& chunks : testing::chunkings(each.stream)) {
      try {
        read_in_chunks(chunks);
        FAIL() << "no error for " << each.stream;
      } catch (const StreamError& error) {
        ASSERT_EQ(std::string(error.what()), each.message);
      }
    }
  }
}

}  // namespace
}  // namespace velk::net
