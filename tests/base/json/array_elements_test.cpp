#include "base/json/array_elements.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::json {
namespace {

TEST(ArrayElements, SplitsOneArrayWithJsonWhiteSpaceOnlyAndRefusesTrailingBytes) {
  using Elements = std::optional<std::vector<std::string_view>>;
  struct Case {
    std::string text;
    Elements elements;
  };
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::vector<Case> cases = {
      {"[]", std::vector<std::string_view>{}},
      {" \t\r\n[ 1 ,\n\"a,]\" , {\"b\": [2, 3]} ]\r\n ",
       std::vector<std::string_view>{"1", "\"a,]\"", "{\"b\": [2, 3]}"}},
      // Deeper than the JSON reader goes: the elements are not read here.
      {deep, std::vector<std::string_view>{std::string_view(deep).substr(1, deep.size() - 2)}},
      // Bytes after the array: refused, a second array or a lone comma too.
      {"[1] x", std::nullopt},
      {"[1][2]", std::nullopt},
      {"[1],", std::nullopt},
      {"[1] \n 2", std::nullopt},
      // White space that JSON does not know, around the array or an element.
      {"[1]\f", std::nullopt},
      {"\v[1]", std::nullopt},
      {"[\f1]", std::nullopt},
      {"[1\v]", std::nullopt},
      {"[1]\xc2\xa0", std::nullopt},
      {std::string("[1]\0", 4), std::nullopt},
      // Not one whole array.
      {"", std::nullopt},
      {"{}", std::nullopt},
      {"[1,]", std::nullopt},
      {"[1", std::nullopt},
      {"[1 2]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(array_elements(c.text), c.elements);
  }
}

}  // namespace
}  // namespace velk::json
