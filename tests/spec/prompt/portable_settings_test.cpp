#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/prompt/portable_settings.hpp"

namespace velk::spec {
namespace {

std::string settings_failure(const Json& value) {
  try {
    record::read_from_value<std::optional<PortableSettings>>(value);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(PortableSettings, ReadsSettingsWithoutDefaults) {
  EXPECT_EQ(record::read_from_value<std::optional<PortableSettings>>(Json(nullptr)), std::nullopt);
  EXPECT_EQ(record::read_from_value<std::optional<PortableSettings>>(Json::object()), PortableSettings{});
  const auto settings = record::read_from_value<std::optional<PortableSettings>>(Json::parse(
      R"({"temperature": 1, "seed": -5, "stop_sequences": ["END"], "top_k": null, "max_output_tokens": 256})"));
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->temperature, 1.0);
  EXPECT_EQ(settings->seed, -5);
  EXPECT_EQ(settings->stop_sequences, (std::vector<std::string>{"END"}));
  EXPECT_EQ(settings->top_k, std::nullopt);
  EXPECT_EQ(settings->max_output_tokens, 256u);
  EXPECT_EQ(record::read_from_value<std::optional<PortableSettings>>(Json::parse(R"([0.5, 0.9])"))->top_p, 0.9);
  EXPECT_EQ(
      record::read_from_value<std::optional<PortableSettings>>(Json::parse(R"({"seed": -9223372036854775808})"))->seed,
      INT64_MIN);
}

TEST(PortableSettings, RefusalTexts) {
  const std::pair<Json, std::string> cases[] = {
      {Json::parse(R"({"max_tokens": 5})"),
       "unknown field `max_tokens`, expected one of `temperature`, `top_p`, `max_output_tokens`, `top_k`, "
       "`stop_sequences`, `seed`, `presence_penalty`, `frequency_penalty`"},
      {Json::parse(R"({"top_k": -1})"), "invalid value: integer `-1`, expected u32"},
      {Json::parse(R"({"max_output_tokens": 2.5})"), "invalid type: floating point `2.5`, expected u32"},
      {Json::parse(R"({"temperature": "hot"})"), "invalid type: string \"hot\", expected f64"},
      {Json::parse(R"({"stop_sequences": "END"})"), "invalid type: string \"END\", expected a sequence"},
      {Json::parse(R"([1, 1, 1, 1, null, 1, 1, 1, 1])"), "invalid length 9, expected fewer elements in array"},
      {Json(true), "invalid type: boolean `true`, expected struct PortableSettings"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(settings_failure(value), expected) << value.dump();
  }
}

}  // namespace
}  // namespace velk::spec
