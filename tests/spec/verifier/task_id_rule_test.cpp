#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/error/velk_error.hpp"
#include "spec/verifier/eval_task.hpp"
#include "spec/verifier/reading.hpp"
#include "spec/verifier/task_id_rule.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;

// "ok", or the message of the refusal.
std::string check(std::string_view field, std::string_view value) {
  try {
    parse_task_id(field, value);
    return "ok";
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
    EXPECT_TRUE(error.details().is_null());
    return error.message();
  }
}

TEST(TaskIdRuleTest, AcceptsAndRefuses) {
  const std::string pattern = " must match ^[a-zA-Z_][a-zA-Z0-9_-]*$";
  std::string two_byte_letters;
  for (int i = 0; i < 65; ++i) two_byte_letters += "\xc3\xa9";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "ok"},
      {"_", "ok"},
      {"task_1", "ok"},
      {"Judge-Quality", "ok"},
      {"x-", "ok"},
      {std::string(128, 'a'), "ok"},
      {"", "task_id length must be 1..=128, got 0"},
      {std::string(129, 'a'), "task_id length must be 1..=128, got 129"},
      {std::string(129, '-'), "task_id length must be 1..=128, got 129"},
      {two_byte_letters, "task_id length must be 1..=128, got 130"},
      {"1st", "task_id \"1st\"" + pattern},
      {"-a", "task_id \"-a\"" + pattern},
      {"a.b", "task_id \"a.b\"" + pattern},
      {"a b", "task_id \"a b\"" + pattern},
      {"a/b", "task_id \"a/b\"" + pattern},
      {"caf\xc3\xa9", "task_id \"caf\xc3\xa9\"" + pattern},
      {"ok\n", "task_id \"ok\\n\"" + pattern},
      {"q\"\\", "task_id \"q\\\"\\\\\"" + pattern},
  };
  for (const auto& [value, outcome] : cases) EXPECT_EQ(check("task_id", value), outcome) << value;
  EXPECT_EQ(check("scenario_id", ""), "scenario_id length must be 1..=128, got 0");
}

TEST(TaskIdRuleTest, InsideATaskRecord) {
  expect_outcomes<EvalTask>(
      {
          {R"({"kind": "assertion", "id": 7, "operator": "equals", "expected": 1})",
           "invalid type: integer `7`, expected a string"},
          {R"({"kind": "assertion", "id": "7", "operator": "equals", "expected": 1})",
           "[VELK_SPEC_400_VALIDATION] task_id \"7\" must match ^[a-zA-Z_][a-zA-Z0-9_-]*$"},
          {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": ["b", ""]})",
           "[VELK_SPEC_400_VALIDATION] task_id length must be 1..=128, got 0"},
      },
      {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
}

}  // namespace
}  // namespace velk::spec
