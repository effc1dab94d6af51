#include "base/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velk::text {
namespace {

// Runs of ASCII are taken eight bytes at a time: a fault just after, inside
// or at the end of such a run, and a sequence split across a run's edge, are
// still found.
TEST(Utf8Test, ValidityAroundRunsOfAscii) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"exactly8", true},
      {"sixteen bytes!!!", true},
      {"abcdefgh\xC3\xA9", true},
      {"abcdefg\xC3\xA9xyzwvuts", true},
      {"abcdefgh\xF0\x9F\x98\x80ijklmnop", true},
      {"abcdefgh\xC0\x80", false},
      {"abcdefg\xFF", false},
      {"abcdefghijklmno\xC3", false},
      {"abcdefgh\xED\xA0\x80", false},
      {"abcdefghijklmnop\xF4\x90\x80\x80", false},
      {"\x80"
       "bcdefghijklmnop",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

// The length of each sequence beyond ASCII agrees with the decoder's, for
// every lead and second byte, the edges of the continuation range after
// them, and each sequence cut short by the end of the text.
TEST(Utf8Test, SequenceLengthAgreesWithTheDecoder) {
  const unsigned char edges[] = {0x7F, 0x80, 0xBF, 0xC0};
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      for (const unsigned char third : edges) {
        for (const unsigned char fourth : edges) {
          const char full[] = {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                               static_cast<char>(fourth)};
          for (std::size_t size = 1; size <= 4; ++size) {
            const std::string_view bytes(full, size);
            const auto decoded = decode_utf8_at(bytes, 0);
            const std::size_t expected = decoded ? decoded->length : 0;
            ASSERT_EQ(utf8_sequence_length(bytes, 0), expected) << ::testing::PrintToString(std::string(bytes));
            ASSERT_EQ(is_valid_utf8(bytes.substr(0, expected == 0 ? size : expected)), expected != 0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velk::text
