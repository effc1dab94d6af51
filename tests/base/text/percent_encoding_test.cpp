// Path segments percent-encoded, checked against Python's urllib.parse.quote
// with no safe characters (RFC 3986's unreserved set kept).

#include "base/text/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/oracle.hpp"

namespace velk::text {
namespace {

std::string percent_encoded(std::string_view segment) {
  std::string out = "prefix/";
  append_percent_encoded_segment(out, segment);
  return out.substr(7);
}

TEST(PercentEncoding, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(percent_encoded("gemini-2.5_flash~x"), "gemini-2.5_flash~x");
  EXPECT_EQ(percent_encoded("a/b c"), "a%2Fb%20c");
  EXPECT_EQ(percent_encoded("caf\xC3\xA9"), "caf%C3%A9");
  EXPECT_EQ(percent_encoded(std::string_view("\0%\xFF", 3)), "%00%25%FF");
  EXPECT_EQ(percent_encoded(""), "");
}

TEST(PercentEncoding, AgreesWithPythonQuote) {
  const std::vector<std::string> segments = {
      "plain", "with space", "slash/inside", "models/gemini:latest", "?#[]@!$&'()*+,;=", "\xE6\x97\xA5\xE6\x9C\xAC",
      "100%",  "tab\there",  "A-Z.a_z~0"};
  const std::vector<std::string> quoted = velk::testing::run_python(
      "import json, sys, urllib.parse\n"
      "for line in open(sys.argv[1]):\n"
      "    print(urllib.parse.quote(json.loads(line), safe=''))\n",
      segments);
  ASSERT_EQ(quoted.size(), segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) EXPECT_EQ(percent_encoded(segments[i]), quoted[i]) << segments[i];
}

}  // namespace
}  // namespace velk::text
