// The text source's checked skipping and the outermost member names it keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "sample_records.hpp"

namespace velk::record::samples {
namespace {

// Reads a Pair with skipped values checked; gives "read" or the failure.
std::string read_pair_checked(std::string_view text) {
  TextSource source(text, kJsonFlavour);
  source.check_skipped_values();
  try {
    static_cast<void>(Codec<Pair>::read(source));
    source.finish();
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

std::string parse_outcome(std::string_view text) {
  try {
    static_cast<void>(json::parse_json_text(text));
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

TEST(TextSourceOptions, CheckedSkippingRefusesWhatTheValueReaderRefuses) {
  // Each text holds a fault in a member Pair does not have: a plain read
  // skips it by its syntax, a checked one fails as the value reader does.
  const std::vector<std::string> faults = {
      R"({"first":"a","x":1e400})",       R"({"first":"a","x":[-1e400]})",
      R"({"first":"a","x":"\ud800"})",    R"({"first":"a","x":{"k":"\udc00z"}})",
      "{\"first\":\"a\",\"x\":\"\xff\"}", "{\"first\":\"a\",\"x\":{\"\xc3\":1}}",
  };
  for (const auto& text : faults) {
    EXPECT_EQ(read_from_text<Pair>(text).first, "a") << text;
    const auto checked = read_pair_checked(text);
    EXPECT_NE(checked, "read") << text;
    EXPECT_EQ(checked, parse_outcome(text)) << text;
  }
  EXPECT_EQ(read_pair_checked(R"({"x":{"y":[1,2.5,"\u00e9",null,true]},"first":"a","z":-3})"), "read");
}

TEST(TextSourceOptions, CheckedSkippingKeepsTheNestingLimit) {
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(read_pair_checked(R"({"first":"a","x":)" + deep + "}"), parse_outcome(R"({"first":"a","x":)" + deep + "}"));
  EXPECT_NE(read_pair_checked(R"({"first":"a","x":)" + deep + "}"), "read");
  const std::string allowed = std::string(126, '[') + std::string(126, ']');
  EXPECT_EQ(read_pair_checked(R"({"first":"a","x":)" + allowed + "}"), "read");
}

TEST(TextSourceOptions, KeepsOnlyTheOutermostNames) {
  TextSource source(R"({"x":{"inner":1},"first":"a","second":2,"x":[{"deeper":0}]})", kJsonFlavour);
  source.keep_outer_names();
  const auto pair = Codec<Pair>::read(source);
  source.finish();
  EXPECT_EQ(pair, (Pair{"a", 2}));
  EXPECT_EQ(source.outer_names(), (std::vector<std::string>{"x", "first", "second", "x"}));

  TextSource plain(R"({"first":"a"})", kJsonFlavour);
  static_cast<void>(Codec<Pair>::read(plain));
  EXPECT_TRUE(plain.outer_names().empty());
}

}  // namespace
}  // namespace velk::record::samples
