#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/agent_run_config.hpp"

namespace velk::spec {
namespace {

std::string run_config_failure(const Json& value) {
  try {
    record::read_from_value<AgentRunConfigSpec>(value);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(AgentRunConfig, ReadsLimitsWithoutDefaults) {
  EXPECT_EQ(record::read_from_value<AgentRunConfigSpec>(Json::object()), AgentRunConfigSpec{});
  EXPECT_EQ(record::read_from_value<AgentRunConfigSpec>(
                Json::parse(R"({"timeout_ms": 2500, "note": "x", "max_iterations": null})")),
            (AgentRunConfigSpec{std::nullopt, std::nullopt, std::nullopt, 2500}));
  EXPECT_EQ(record::read_from_value<AgentRunConfigSpec>(Json::parse(R"([3, 4, 5, 6])")),
            (AgentRunConfigSpec{3, 4, 5, 6}));
  EXPECT_EQ(record::read_from_value<AgentRunConfigSpec>(Json::parse(R"([3])")),
            (AgentRunConfigSpec{3, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(
      record::read_from_value<AgentRunConfigSpec>(Json::parse(R"({"tool_concurrency_cap": 18446744073709551615})"))
          .tool_concurrency_cap,
      18446744073709551615u);
}

TEST(AgentRunConfig, RefusalTexts) {
  const std::pair<Json, std::string> cases[] = {
      {Json(nullptr), "invalid type: null, expected struct AgentRunConfigSpec"},
      {"fast", "invalid type: string \"fast\", expected struct AgentRunConfigSpec"},
      {Json::parse(R"({"max_iterations": -1})"), "invalid value: integer `-1`, expected u32"},
      {Json::parse(R"({"max_iterations": 4294967296})"), "invalid value: integer `4294967296`, expected u32"},
      {Json::parse(R"({"timeout_ms": 1.5})"), "invalid type: floating point `1.5`, expected u64"},
      {Json::parse(R"({"tool_concurrency_cap": -2})"), "invalid value: integer `-2`, expected usize"},
      {Json::parse(R"({"session_recent_limit": "9"})"), "invalid type: string \"9\", expected usize"},
      {Json::parse(R"({"session_recent_limit": 2.0})"), "invalid type: floating point `2.0`, expected usize"},
      {Json::parse(R"([1, 2, 3, 4, 5])"), "invalid length 5, expected fewer elements in array"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(run_config_failure(value), expected) << value.dump();
  }
}

TEST(AgentRunConfig, RepeatedMemberInTextIsRefused) {
  try {
    record::read_from_text<AgentRunConfigSpec>(R"({"timeout_ms": 1, "timeout_ms": 2})");
    FAIL() << "read";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "duplicate field `timeout_ms`");
  }
}

}  // namespace
}  // namespace velk::spec
