#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/verifier/eval_spec.hpp"
#include "spec/verifier/eval_task.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::read_as;
using velk::testing::ReadCase;

std::vector<std::string> ids_of(const TaskMap& tasks) {
  std::vector<std::string> ids;
  for (const auto& entry : tasks) ids.push_back(entry.first.text());
  return ids;
}

std::string assertion(std::string_view id) {
  return R"({"kind": "assertion", "id": ")" + std::string(id) + R"(", "operator": "equals", "expected": 1})";
}

TEST(TaskMapTest, OrderedByIdentifierBytes) {
  const auto tasks = read_as<TaskMap, TaskMapCodec>(
      Input::Parsed, "{\"b\": " + assertion("b") + ", \"ab\": " + assertion("ab") + ", \"a\": " + assertion("a") +
                         ", \"B\": " + assertion("B") + "}");
  EXPECT_EQ(ids_of(tasks), (std::vector<std::string>{"B", "a", "ab", "b"}));
  EXPECT_TRUE((read_as<TaskMap, TaskMapCodec>(Input::Parsed, "{}").empty()));
}

TEST(TaskMapTest, LaterMemberOfARepeatedNameWins) {
  const std::string document = R"({"a": {"kind": "assertion", "id": "a", "operator": "equals", "expected": 1},
                                   "a": {"kind": "assertion", "id": "a", "operator": "equals", "expected": 2}})";
  record::TextSource text(document, kSpecValueFlavour);
  const auto tasks = record::read_from_buffered<TaskMap, TaskMapCodec>(text.take_content(), kSpecValueFlavour);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(std::get<AssertionTask>(tasks.begin()->second).expected, Json(2));
}

TEST(TaskMapTest, Refusals) {
  const std::vector<ReadCase> cases = {
      {R"([])", "invalid type: sequence, expected a map"},
      {R"({"1st": 5})", "[VELK_SPEC_400_VALIDATION] task_id \"1st\" must match ^[a-zA-Z_][a-zA-Z0-9_-]*$"},
      {"{\"" + std::string(129, 'a') + "\": 5}", "[VELK_SPEC_400_VALIDATION] task_id length must be 1..=128, got 129"},
      {R"({"a": 5})", "invalid type: integer `5`, expected internally tagged enum EvalTask"},
  };
  expect_outcomes<TaskMap, TaskMapCodec>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
}

TEST(EvalTaskTest, ReadingTable) {
  const std::string assertion_fields =
      "one of `id`, `context_path`, `item_context_path`, `operator`, `expected`, `depends_on`, `condition`";
  const std::string judge_fields =
      "one of `id`, `judge_ref`, `context_path`, `expected`, `operator`, `depends_on`, `max_retries`, `condition`";
  const std::string judge = R"("judge_ref": {"kind": "Agent", "name": "judge", "version": "1.0.0"})";
  const std::vector<ReadCase> cases = {
      {R"({"kind": "Assertion", "id": "a"})",
       "unknown variant `Assertion`, expected one of `assertion`, `llm_judge`, `trace_assertion`, `agent_assertion`"},
      {R"({"id": "a", "operator": "equals", "expected": 1, "kind": "assertion"})", "read"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": null})", "read"},
      {R"({"kind": "assertion", "id": "a", "operator": "is_null"})", "missing field `expected`"},
      {R"({"kind": "assertion", "id": "a"})", "missing field `operator`"},
      {R"({"kind": "llm_judge", "id": "a", )" + judge + "}", "missing field `expected`"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "context_path": null,
           "condition": null})",
       "read"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": null})",
       "invalid type: unit value, expected a sequence"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": ["b", "b", "a", "zz"]})",
       "read"},
      {R"({"kind": "assertion", "id": "a", "operator": 5, "expected": 1})",
       "operator must be a scalar discriminator or parameterized object; got 5"},
      {R"({"kind": "assertion", "id": "a", "task_id": "a"})", "unknown field `task_id`, expected " + assertion_fields},
      {R"({"kind": "llm_judge", "id": "a", "judge": 1})", "unknown field `judge`, expected " + judge_fields},
      {R"({"kind": "assertion", "id": "a", "context_path": "a", "operator": "equals", "expected": 1})",
       "[VELK_SPEC_400_VALIDATION] json_path must start with `$`"},
      {R"({"kind": "assertion", "id": "a", "item_context_path": "$[", "operator": 5})",
       "[VELK_SPEC_400_VALIDATION] json_path has unbalanced brackets or quotes"},
      {R"({"kind": "llm_judge", "id": "a", "expected": 1, "operator": "equals", "max_retries": -1, )" + judge + "}",
       "invalid value: integer `-1`, expected u32"},
      {R"({"kind": "llm_judge", "id": "a", "expected": 1, "operator": "equals", "max_retries": 4294967296, )" + judge +
           "}",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "llm_judge", "id": "a", "expected": 1, "operator": "equals", "judge_ref": 5})",
       "data did not match any variant of untagged enum InlineableRef"},
      {R"(["assertion", "a"])", "invalid length 3, expected struct AssertionTask with 7 elements"},
      {R"(["assertion", "a", null, null, "equals", 1])", "read"},
      {R"(["llm_judge", "a"])", "invalid length 1, expected struct LlmJudgeTask with 8 elements"},
      {R"([])", "missing field `kind`"},
      {R"({"kind": "trace_assertion", "id": "a", "operator": "equals", "expected": 1})",
       "missing field `span_selector`"},
      {R"({"kind": "trace_assertion", "id": "a", "span_selector": null})",
       "invalid type: unit value, expected a string"},
      {R"({"kind": "trace_assertion", "id": "a", "span_selector": ""})",
       "[VELK_SPEC_400_VALIDATION] json_path must start with `$`"},
      {R"({"kind": "trace_assertion", "id": "a", "workflow_field_path": "$"})",
       "unknown field `workflow_field_path`, expected one of `id`, `span_selector`, `operator`, `expected`, "
       "`depends_on`, `condition`"},
      {R"({"kind": "agent_assertion", "id": "a", "span_selector": "$"})",
       "unknown field `span_selector`, expected one of `id`, `workflow_field_path`, `operator`, `expected`, "
       "`depends_on`, `condition`"},
      {R"({"kind": "agent_assertion", "id": "a", "workflow_field_path": "$.x", "operator": "equals", "expected": 1})",
       "read"},
      {R"(["trace_assertion", "a", "$"])", "invalid length 2, expected struct TraceAssertionTask with 6 elements"},
      {R"(["agent_assertion", "a"])", "invalid length 1, expected struct AgentAssertionTask with 6 elements"},
  };
  expect_outcomes<EvalTask>(cases, {.inputs = {Input::Parsed, Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(EvalTaskTest, JudgeDefaultsAndReferenceForms) {
  const auto judge = std::get<LlmJudgeTask>(
      read_as<EvalTask>(Input::Parsed,
                        R"({"kind": "llm_judge", "id": "j", "expected": true, "operator": "equals",
          "judge_ref": {"sibling": {"kind": "Agent", "name": "judge", "version": "1.0.0"}}})"));
  EXPECT_EQ(judge.max_retries, 2u);
  EXPECT_TRUE(judge.depends_on.empty());
  ASSERT_NE(named_card(judge.judge_ref), nullptr);
  EXPECT_EQ(named_card(judge.judge_ref)->kind, CardKind::Agent);
  EXPECT_TRUE(std::holds_alternative<SiblingRef>(judge.judge_ref.form));

  const auto once = std::get<LlmJudgeTask>(
      read_as<EvalTask>(Input::Parsed,
                        R"({"kind": "llm_judge", "id": "j", "expected": 1, "operator": "equals", "max_retries": 0,
          "judge_ref": "agents/judge.yaml"})"));
  EXPECT_EQ(once.max_retries, 0u);
  EXPECT_EQ(std::get<PathRef>(once.judge_ref.form).path, "agents/judge.yaml");
}

TEST(EvalConditionTest, ReadingTable) {
  const auto wrap = [](std::string condition) {
    return R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "condition": )" + condition + "}";
  };
  const std::vector<ReadCase> cases = {
      {R"({"path": "$.x", "operator": "equals", "expected": null})", "read"},
      {R"({"path": "$.x", "operator": "equals", "expected": 1, "combinator": null, "subsequent": null})", "read"},
      {R"({"path": "$.x", "operator": "equals"})", "missing field `expected`"},
      {R"({"expected": 1})", "missing field `path`"},
      {R"({"path": "$", "operator": "equals", "expected": 1, "combinator": "And"})",
       "unknown variant `And`, expected `and` or `or`"},
      {R"({"path": "$", "operator": "equals", "expected": 1, "combinator": "and"})", "read"},
      {R"({"path": "$", "operator": "equals", "expected": 1, "value": 1})",
       "unknown field `value`, expected one of `path`, `operator`, `expected`, `combinator`, `subsequent`"},
      {R"({"path": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"path": "x"})", "[VELK_SPEC_400_VALIDATION] json_path must start with `$`"},
      {R"({"path": "$", "operator": "equals", "expected": 1, "combinator": "or",
           "subsequent": {"path": "$", "operator": "equals", "expected": 2, "combinator": "and",
                          "subsequent": {"path": "$", "operator": "Nope", "expected": 3}}})",
       "[VELK_SPEC_400_VALIDATION] unknown operator discriminator: \"Nope\""},
      {R"(["$", "equals"])", "invalid length 2, expected struct EvalCondition with 5 elements"},
      {R"(["$", "equals", 1])", "read"},
      {R"("x")", "invalid type: string \"x\", expected struct EvalCondition"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of<EvalTask>(Input::Parsed, wrap(c.text), kSpecValueFlavour), c.outcome) << c.text;
  }
}

TEST(EvalConditionTest, ChainReadsEveryLink) {
  const auto task =
      std::get<AssertionTask>(read_as<EvalTask>(Input::Parsed,
                                                R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1,
          "condition": {"path": "$.a", "operator": "equals", "expected": 1, "combinator": "or",
                        "subsequent": {"path": "$.b", "operator": "is_null", "expected": null, "combinator": "and",
                                       "subsequent": {"path": "$.c", "operator": "equals", "expected": 3}}}})"));
  std::vector<std::string> paths;
  for (const EvalCondition* at = &*task.condition; at != nullptr; at = at->subsequent.get()) paths.push_back(at->path);
  EXPECT_EQ(paths, (std::vector<std::string>{"$.a", "$.b", "$.c"}));
  EXPECT_EQ(task.condition->combinator, ConditionCombinator::Or);
  EXPECT_EQ(
      record::write_text(*task.condition),
      R"({"path":"$.a","operator":"equals","expected":1,"combinator":"or","subsequent":{"path":"$.b","operator":"is_null","expected":null,"combinator":"and","subsequent":{"path":"$.c","operator":"equals","expected":3}}})");
}

// A value built in memory may hold texts that are not UTF-8: the refusal
// is still the reader's own, with the value written as it is.
TEST(EvalTaskTest, OperatorArrayWithTextThatIsNotUtf8) {
  const Json task = {{"kind", "assertion"}, {"id", "a"}, {"operator", Json::array({"\xFF\xFE", 1})}, {"expected", 1}};
  try {
    read_spec_value<EvalTask>(task);
    ADD_FAILURE() << "read";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "operator must be a scalar discriminator or parameterized object; got [\"\xFF\xFE\",1]");
  }
}

}  // namespace
}  // namespace velk::spec
