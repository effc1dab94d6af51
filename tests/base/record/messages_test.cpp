#include "base/record/messages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace velk::record {
namespace {

TEST(RecordMessages, FoundValueTexts) {
  struct Case {
    std::string found;
    std::string_view expected;
  };
  const Case cases[] = {
      {found_null(kJsonFlavour), "null"},
      {found_null(kYamlFlavour), "unit value"},
      {found_boolean(true), "boolean `true`"},
      {found_boolean(false), "boolean `false`"},
      {found_unsigned(5), "integer `5`"},
      {found_unsigned(18446744073709551615ull), "integer `18446744073709551615`"},
      {found_signed(-1), "integer `-1`"},
      {found_signed(std::numeric_limits<std::int64_t>::min()), "integer `-9223372036854775808`"},
      {found_float(1.5), "floating point `1.5`"},
      {found_float(5.0), "floating point `5.0`"},
      {found_float(1024.0), "floating point `1024.0`"},
      {found_float(0.1), "floating point `0.1`"},
      {found_float(-0.0), "floating point `-0.0`"},
      {found_string("plain"), "string \"plain\""},
      {found_string("q\"b\\t\tn\nr\rz" + std::string(1, '\0')), "string \"q\\\"b\\\\t\\tn\\nr\\rz\\0\""},
      {std::string(kFoundSequence), "sequence"},
      {std::string(kFoundMap), "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found, c.expected);
}

TEST(RecordMessages, NameLists) {
  const std::array<std::string_view, 3> names{"a", "b", "c"};
  EXPECT_EQ(name_list(std::span(names).first(1)), "`a`");
  EXPECT_EQ(name_list(std::span(names).first(2)), "`a` or `b`");
  EXPECT_EQ(name_list(names), "one of `a`, `b`, `c`");
}

TEST(RecordMessages, Templates) {
  const std::array<std::string_view, 2> fields{"description", "implementation"};
  struct Case {
    std::string text;
    std::string_view expected;
  };
  const Case cases[] = {
      {missing_field("model"), "missing field `model`"},
      {duplicate_field("type"), "duplicate field `type`"},
      {unknown_field("labels", fields), "unknown field `labels`, expected `description` or `implementation`"},
      {unknown_field("x", {}), "unknown field `x`, there are no fields"},
      {unknown_variant("Eval", fields), "unknown variant `Eval`, expected `description` or `implementation`"},
      {invalid_type(found_signed(-3), "u32"), "invalid type: integer `-3`, expected u32"},
      {invalid_value(kFoundMap, "map with a single key"), "invalid value: map, expected map with a single key"},
      {invalid_length(2, with_elements("struct DataStats", 4)),
       "invalid length 2, expected struct DataStats with 4 elements"},
      {invalid_length(0, with_elements("struct SampleInput", 1)),
       "invalid length 0, expected struct SampleInput with 1 element"},
      {invalid_length(3, elements_in_sequence(1)), "invalid length 3, expected 1 element in sequence"},
      {no_untagged_match("Ref"), "data did not match any variant of untagged enum Ref"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace velk::record
