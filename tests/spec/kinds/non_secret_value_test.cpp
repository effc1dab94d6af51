#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "spec/kinds/non_secret_value.hpp"
#include "support/read_outcome.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::outcome_of;
using velk::testing::read_value;

TEST(NonSecretValue, ReadsNestedValuesAndHoldsMapsByKey) {
  const ValueMap map = record::read_from_value<ValueMap, ValueMapCodec>(Json::parse(R"({
    "zeta": {"type": "str", "value": ""},
    "alpha": {"value": {"b": {"type": "number", "value": 1.5}, "a": {"type": "list", "value": []}},
              "type": "object"}
  })"));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.begin()->first, "alpha");
  const auto& inner = std::get<ValueMap>(map.at("alpha"));
  EXPECT_EQ(inner.begin()->first, "a");
  EXPECT_EQ(std::get<double>(inner.at("b")), 1.5);
  EXPECT_TRUE(std::get<std::vector<NonSecretValue>>(inner.at("a")).empty());
  EXPECT_EQ(std::get<std::string>(map.at("zeta")), "");
}

TEST(NonSecretValue, WritesTheTaggedForm) {
  const Json text = Json::parse(
      R"({"type":"list","value":[{"type":"bool","value":false},{"type":"object","value":{"k":{"type":"str","value":"v"}}}]})");
  EXPECT_EQ(record::write_value(record::read_from_value<NonSecretValue, NonSecretValueCodec>(text)), text);
}

TEST(NonSecretValue, Refusals) {
  expect_outcomes(read_value<NonSecretValue, NonSecretValueCodec>,
                  {
                      // Items of a list are tagged values themselves.
                      {R"({"type": "list", "value": [1]})",
                       "invalid type: integer `1`, expected adjacently tagged enum NonSecretValue"},
                      {R"({"type": "number", "value": "1"})", "invalid type: string \"1\", expected f64"},
                      {R"({"type": "object", "value": []})", "invalid type: sequence, expected a map"},
                      {R"({"type": "secret", "value": 1})",
                       "unknown variant `secret`, expected one of `str`, `number`, `bool`, `list`, `object`"},
                      {R"({"type": "str"})", "missing field `value`"},
                      // Texts that look like credentials are refused, nested ones too, and the
                      // message does not repeat them.
                      {R"({"type": "str", "value": "Bearer abc"})",
                       "invalid value: a secret-looking string, expected a non-secret value"},
                      {R"({"type": "list", "value": [{"type": "str", "value": "my password"}]})",
                       "invalid value: a secret-looking string, expected a non-secret value"},
                  });
  const Json tokenizer = Json::parse(R"({"type": "str", "value": "tokenizer"})");
  EXPECT_EQ(outcome_of([&] { record::read_from_value<NonSecretValue, NonSecretValueCodec>(tokenizer); }), "read");
  expect_outcomes(read_value<ValueMap, ValueMapCodec>,
                  {
                      {"null", "invalid type: null, expected a map"},
                      {R"({"a": {"type": "bool", "value": true}, "b": {"type": "bool", "value": 1}})",
                       "invalid type: integer `1`, expected a boolean"},
                  });
}

}  // namespace
}  // namespace velk::spec
