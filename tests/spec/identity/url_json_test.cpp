#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/identity/url_json.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;

std::string url_outcome(std::string_view text) {
  return velk::testing::failure_of<std::string, UrlJsonCodec>(Input::Text, text);
}

TEST(UrlJsonTest, AnAbsoluteUrlIsKeptAsWritten) {
  for (const char* url : {"https://example.com/a", "HTTPS://Example.COM:443/x/../y?q#f", "s3://bucket/cards/1",
                          "mailto:someone@example.com"}) {
    EXPECT_EQ((record::read_from_text<std::string, UrlJsonCodec>(" \"" + std::string(url) + "\"")), url);
    EXPECT_EQ((record::read_from_value<std::string, UrlJsonCodec>(Json(url))), url);
  }
}

TEST(UrlJsonTest, RefusalsGiveTheParsersReasonAndTheQuotedTextAtTheirPlace) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("/releases/a.tar.gz")", R"(relative URL without a base: "/releases/a.tar.gz" at line 1 column 20)"},
      {R"("")", R"(relative URL without a base: "" at line 1 column 2)"},
      {R"("a\"b\\c\td")", R"(relative URL without a base: "a\"b\\c\td" at line 1 column 12)"},
      {R"("http://exa mple.com/")", R"(invalid domain character: "http://exa mple.com/" at line 1 column 22)"},
      {R"("http://example.com:65536/")", R"(invalid port number: "http://example.com:65536/" at line 1 column 27)"},
      {R"("http://[::1/")", R"(invalid IPv6 address: "http://[::1/" at line 1 column 14)"},
      {R"("http://256.0.0.1/")", R"(invalid IPv4 address: "http://256.0.0.1/" at line 1 column 19)"},
      {R"("http:///")", R"(empty host: "http:///" at line 1 column 10)"},
      {"7", "invalid type: integer `7`, expected a string representing an URL at line 1 column 1"},
      {"null", "invalid type: null, expected a string representing an URL at line 1 column 4"},
      {R"({"url":"https://example.com"})",
       "invalid type: map, expected a string representing an URL at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(url_outcome(text), outcome) << text;
  }
}

TEST(UrlJsonTest, AValueReaderGivesTheSameMessagesWithoutAPlace) {
  EXPECT_EQ((velk::testing::message_of<std::string, UrlJsonCodec>(Input::Parsed, R"("blob/cards/1")")),
            R"(relative URL without a base: "blob/cards/1")");
  EXPECT_EQ((velk::testing::message_of<std::string, UrlJsonCodec>(Input::Parsed, "true")),
            "invalid type: boolean `true`, expected a string representing an URL");
}

}  // namespace
}  // namespace velk::spec
