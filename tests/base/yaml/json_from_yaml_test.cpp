#include "base/yaml/json_from_yaml.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/yaml/document_stream.hpp"

namespace velk::yaml {
namespace {

Json convert(const std::string& text) {
  DocumentStream stream(text);
  return to_json(*stream.next());
}

TEST(JsonFromYamlTest, FollowsTheCoreSchema) {
  const std::string text =
      "z: 1\n"
      "a: [true, ~, '', \"007\", 007, 0x1F, -5, 1.5, 2e3, .inf, -.inf, .nan, yes, "
      "!!str 12, !!float 5, !!int '12', 1e400]\n"
      "1: one\n"
      "true: t\n"
      "~: n\n"
      "'': empty key\n"
      "z: 2\n"
      "nested: {k: v, list: []}\n"
      "block: |\n"
      "  line one\n"
      "  line two\n";
  const Json expected = Json::parse(R"({
    "z": 2,
    "a": [true, null, "", "007", "007", 31, -5, 1.5, 2000.0, null, null, null, "yes",
          "12", 5.0, 12, "1e400"],
    "1": "one",
    "true": "t",
    "~": "n",
    "": "empty key",
    "nested": {"k": "v", "list": []},
    "block": "line one\nline two\n"
  })");
  const Json got = convert(text);
  EXPECT_EQ(got, expected) << got.dump();
  EXPECT_TRUE(got["a"][8].is_number_float());
  EXPECT_TRUE(got["a"][6].is_number_integer());
}

TEST(JsonFromYamlTest, FailuresNameTheNodeAndItsPlace) {
  struct Case {
    std::string text;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"spec:\n  items:\n  - !custom {a: 1}\n",
       "spec.items[0]: invalid type: enum, expected any valid JSON value at line 3 column 5"},
      {"!custom {a: 1}\n", "invalid type: enum, expected any valid JSON value"},
      {"a: !x 12\n", "a: invalid type: enum, expected any valid JSON value at line 1 column 4"},
      {"a: [1, 18446744073709551616]\n", "a[1]: JSON number out of range at line 1 column 8"},
      {"a:\n  b: !!bool yes\n",
       "a.b: invalid value: string \"yes\", expected a boolean at line 2 column 6"},
      {"? [x]\n: v\n", "invalid type: sequence, expected a string key at line 1 column 3"},
      {"a: 1\n? {x: 1}\n: v\n", "invalid type: map, expected a string at line 2 column 3"},
  };
  for (const Case& c : cases) {
    try {
      const Json value = convert(c.text);
      ADD_FAILURE() << c.text << " gave " << value.dump();
    } catch (const YamlError& error) {
      EXPECT_STREQ(error.what(), c.what.c_str()) << c.text;
    }
  }
}

TEST(JsonFromYamlTest, EarlierNodeFailuresComeBeforeTheDocumentsFailure) {
  // The bad integer lies before the syntax error, so it is what the reader
  // meets first.
  try {
    convert("a: !!int x\nb: [\n");
    FAIL();
  } catch (const YamlError& error) {
    EXPECT_STREQ(error.what(), "a: invalid value: string \"x\", expected an integer at line 1 column 4");
  }
  try {
    convert("a: 1\nb: [x, y\n");
    FAIL();
  } catch (const YamlError& error) {
    EXPECT_EQ(error.message(), "did not find expected ',' or ']'");
  }
  try {
    convert("a: 1\nb: *missing\nc: !!int x\n");
    FAIL();
  } catch (const YamlError& error) {
    EXPECT_STREQ(error.what(), "unknown anchor at line 2 column 4");
  }
}

}  // namespace
}  // namespace velk::yaml
