#include "base/text/utf8_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/text/unicode_space.hpp"

namespace velk::text {
namespace {

struct Utf8Case {
  std::string bytes;
  std::optional<std::string> error_text;  // nothing when valid
  std::string lossy;                      // with "?" standing for U+FFFD
};

std::string shown(std::string text) {
  for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string::npos; at = text.find("\xEF\xBF\xBD")) {
    text.replace(at, 3, "?");
  }
  return text;
}

TEST(Utf8Check, FindsTheFirstBadSequenceAndReplacesEachOneOnce) {
  const Utf8Case cases[] = {
      {"plain ascii text, longer than eight bytes", std::nullopt, "plain ascii text, longer than eight bytes"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0", "?"},
      {"ab\xE0\x80z", "invalid utf-8 sequence of 1 bytes from index 2", "ab??z"},
      {"\xE2\x82", "incomplete utf-8 byte sequence from index 0", "?"},
      {"\xE2\x82X", "invalid utf-8 sequence of 2 bytes from index 0", "?X"},
      {"0123456789\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 10", "0123456789?"},
      {"\xF0\x9F\x98X", "invalid utf-8 sequence of 3 bytes from index 0", "?X"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0", "???"},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0", "????"},
      {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0", "??"},
  };
  for (const Utf8Case& each : cases) {
    const auto error = find_utf8_error(each.bytes);
    EXPECT_EQ(error ? std::optional<std::string>(utf8_error_text(*error)) : std::nullopt, each.error_text)
        << each.bytes;
    EXPECT_EQ(shown(utf8_lossy(each.bytes)), each.lossy) << each.bytes;
  }
  EXPECT_EQ(utf8_error_text(Utf8Error{3, 2}, 100), "invalid utf-8 sequence of 2 bytes from index 103");
}

TEST(UnicodeSpace, TrimsEveryWhiteSpaceCharacterAtBothEndsOnly) {
  EXPECT_EQ(trim_unicode_space(" \t\r\n\v\f data: x \r\n"), "data: x");
  EXPECT_EQ(trim_unicode_space("\xC2\xA0\xE2\x80\x80\xE3\x80\x80x y\xE2\x80\xA9\xC2\x85"), "x y");
  EXPECT_EQ(trim_unicode_space("\xE1\x9A\x80\xE2\x80\xAF\xE2\x81\x9F"), "");
  // Letters that share lead bytes with white space are kept.
  EXPECT_EQ(trim_unicode_space("\xC2\xA9x\xE2\x80\x94"), "\xC2\xA9x\xE2\x80\x94");
  EXPECT_EQ(trim_unicode_space(""), "");
}

}  // namespace
}  // namespace velk::text
