#include "base/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace velk::text
