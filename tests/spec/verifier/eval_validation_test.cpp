#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "spec/verifier/eval_plan.hpp"
#include "spec/verifier/eval_validation.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec {
namespace {

// "valid", the VelkError's text form, or "plan: " and the plan failure.
std::string validation_of(const EvalSpec& spec) {
  try {
    validate_eval_spec(spec);
    return "valid";
  } catch (const VelkError& error) {
    return error.text();
  } catch (const EvalPlanError& error) {
    return std::string("plan: ") + error.what();
  }
}

std::string validation_of(std::string_view document) {
  return validation_of(read_spec_value<EvalSpec>(Json::parse(document)));
}

std::string task(std::string_view id, std::string extra = "") {
  return R"({"kind": "assertion", "id": ")" + std::string(id) + R"(", "operator": "equals", "expected": 1)" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

std::string eval_spec_with(std::string tasks, std::string members = "") {
  return "{\"tasks\": {" + tasks + "}" + (members.empty() ? "" : ", " + members) + "}";
}

std::string chain(std::size_t length) {
  std::string condition = R"({"path": "$", "operator": "equals", "expected": 1})";
  for (std::size_t i = 1; i < length; ++i) {
    condition =
        R"({"path": "$", "operator": "equals", "expected": 1, "combinator": "and", "subsequent": )" + condition + "}";
  }
  return condition;
}

TEST(EvalValidationTest, TaskCount) {
  EvalSpec spec;
  for (int i = 0; i < 513; ++i) {
    AssertionTask record;
    record.id = TaskId("t" + std::to_string(i));
    spec.tasks.insert_or_assign(record.id, EvalTask(record));
  }
  EXPECT_EQ(validation_of(spec), "[VELK_SPEC_400_VALIDATION] eval_spec.tasks count 513 exceeds MAX_EVAL_TASKS 512");
  spec.tasks.erase(spec.tasks.begin());
  EXPECT_EQ(validation_of(spec), "valid");
}

TEST(EvalValidationTest, TaskNameMustMatchItsId) {
  const auto spec =
      read_spec_value<EvalSpec>(Json::parse(eval_spec_with("\"a\": " + task("b") + ", \"c\": " + task("d"))));
  try {
    validate_eval_spec(spec);
    FAIL();
  } catch (const VelkError& error) {
    EXPECT_EQ(error.text(), "[VELK_SPEC_400_VALIDATION] eval_spec.tasks key \"a\" must match inner task id \"b\"");
    EXPECT_EQ(error.details().dump(), R"({"field":"tasks","key":"a","task_id":"b"})");
  }
}

TEST(EvalValidationTest, StepsInOrder) {
  const std::string judge_prompt = R"({"kind": "llm_judge", "id": "j", "expected": 1, "operator": "equals",
      "judge_ref": {"kind": "Prompt", "name": "judge", "version": "1.0.0"}})";
  const std::string judge_agent = R"({"kind": "llm_judge", "id": "j", "expected": 1, "operator": "equals",
      "judge_ref": {"kind": "Agent", "name": "judge", "version": "1.0.0"}})";
  const std::string judge_inline = R"({"kind": "llm_judge", "id": "j", "expected": 1, "operator": "equals",
      "judge_ref": {"prompt": "p.yaml", "execution_route": {"kind": "native"}}})";
  const std::string long_pattern = std::string(4097, 'a');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {eval_spec_with("\"a\": " + task("b", R"("depends_on": ["a"])")),
       "[VELK_SPEC_400_VALIDATION] eval_spec.tasks key \"a\" must match inner task id \"b\""},
      {eval_spec_with(
           "\"a\": " + task("a", R"("depends_on": ["b"])") + ", \"b\": " + task("b", R"("depends_on": ["a"])"),
           R"("sampling": {"kind": "every_nth", "n": 0})"),
       "plan: dag has a cycle: [TaskId(\"a\"), TaskId(\"b\"), TaskId(\"a\")]"},
      {eval_spec_with("\"j\": " + judge_prompt),
       "[VELK_ZORV_400_EVAL_REF_KIND_MISMATCH] llm_judge_task.judge_ref must reference an Agent card; got Prompt"},
      {eval_spec_with("\"j\": " + judge_agent), "valid"},
      {eval_spec_with("\"j\": " + judge_inline), "valid"},
      {eval_spec_with("\"a\": " + task("a", R"("condition": )" + chain(16))), "valid"},
      {eval_spec_with("\"a\": " + task("a", R"("condition": )" + chain(17))),
       "[VELK_SPEC_400_VALIDATION] eval_condition depth 17 exceeds max 16"},
      {eval_spec_with("\"a\": " + task("a", R"("condition": {"path": "$", "operator": "equals", "expected": 1,
                                                        "combinator": "and"})")),
       "[VELK_SPEC_400_VALIDATION] eval_condition has combinator without subsequent"},
      {eval_spec_with("\"a\": " + task("a", R"("condition": {"path": "$", "operator": "equals", "expected": 1,
                 "subsequent": {"path": "$", "operator": "equals", "expected": 1}})")),
       "[VELK_SPEC_400_VALIDATION] eval_condition has subsequent without combinator"},
      {eval_spec_with(R"("a": {"kind": "assertion", "id": "a", "expected": 1,
                          "operator": {"kind": "matches_regex", "pattern": ")" +
                      long_pattern + "\"}}"),
       "[VELK_SPEC_400_VALIDATION] regex pattern length 4097 exceeds MAX_REGEX_PATTERN_LEN 4096"},
      {eval_spec_with(R"("a": {"kind": "assertion", "id": "a", "expected": 1,
                          "operator": {"kind": "not_matches_regex", "pattern": "^a+$"}})"),
       "valid"},
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "overall_pass_rate", "threshold": 0})"), "valid"},
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "overall_pass_rate", "threshold": 1})"), "valid"},
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "per_judge_pass_rate", "threshold": 1.5})"),
       "[VELK_SPEC_400_VALIDATION] eval_pass_gate threshold must be in [0.0, 1.0]; got 1.5"},
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "overall_pass_rate", "threshold": 2})"),
       "[VELK_SPEC_400_VALIDATION] eval_pass_gate threshold must be in [0.0, 1.0]; got 2"},
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "overall_pass_rate", "threshold": 1e21})"),
       "[VELK_SPEC_400_VALIDATION] eval_pass_gate threshold must be in [0.0, 1.0]; got 1000000000000000000000"},
      {eval_spec_with("\"a\": " + task("a"), R"("sampling": {"kind": "ratio", "ratio": 0})"), "valid"},
      {eval_spec_with("\"a\": " + task("a"), R"("sampling": {"kind": "ratio", "ratio": -0.5})"),
       "[VELK_SPEC_400_VALIDATION] eval_sampling.ratio must be in [0.0, 1.0]; got -0.5"},
      {eval_spec_with("\"a\": " + task("a"),
                      R"("sampling": {"kind": "deterministic_by_hash", "key_path": "$", "modulus": 0, "bucket": 0})"),
       "[VELK_SPEC_400_VALIDATION] eval_sampling.modulus must be >= 1"},
      {eval_spec_with("\"a\": " + task("a"),
                      R"("sampling": {"kind": "deterministic_by_hash", "key_path": "$", "modulus": 10, "bucket": 10})"),
       "[VELK_SPEC_400_VALIDATION] eval_sampling.bucket 10 must be < modulus 10"},
      {eval_spec_with("\"a\": " + task("a"),
                      R"("sampling": {"kind": "deterministic_by_hash", "key_path": "$", "modulus": 10, "bucket": 9})"),
       "valid"},
      {eval_spec_with("\"a\": " + task("a"), R"("sampling": {"kind": "every_nth", "n": 0})"),
       "[VELK_SPEC_400_VALIDATION] eval_sampling.n must be >= 1"},
      {eval_spec_with("\"a\": " + task("a"), R"("sampling": {"kind": "every_nth", "n": 1})"), "valid"},
      // The pass gate is tested before the sampling rule.
      {eval_spec_with("\"a\": " + task("a"), R"("pass_gate": {"kind": "overall_pass_rate", "threshold": 3},
                                            "sampling": {"kind": "every_nth", "n": 0})"),
       "[VELK_SPEC_400_VALIDATION] eval_pass_gate threshold must be in [0.0, 1.0]; got 3"},
  };
  for (const auto& [document, outcome] : cases) EXPECT_EQ(validation_of(document), outcome) << document;
}

TEST(EvalValidationTest, InvalidPatternAndDatasetBuiltInMemory) {
  auto spec = read_spec_value<EvalSpec>(Json::parse(eval_spec_with(
      R"("a": {"kind": "assertion", "id": "a", "expected": 1, "operator": {"kind": "matches_regex", "pattern": "("}})")));
  EXPECT_EQ(validation_of(spec).rfind("[VELK_SPEC_400_VALIDATION] regex pattern is invalid: ", 0), 0u)
      << validation_of(spec);
  // Patterns are compiled in the matching engine's dialect, which has no
  // back-references.
  auto backreference = read_spec_value<EvalSpec>(Json::parse(eval_spec_with(
      R"("a": {"kind": "assertion", "id": "a", "expected": 1, "operator": {"kind": "matches_regex", "pattern": "(a)\\1"}})")));
  EXPECT_EQ(validation_of(backreference),
            "[VELK_SPEC_400_VALIDATION] regex pattern is invalid: invalid escape sequence: \\1");

  // A dataset of another kind that did not come through the reader.
  EvalSpec direct;
  CardRef model;
  model.kind = CardKind::Model;
  direct.dataset = Ref{model};
  EXPECT_EQ(validation_of(direct),
            "[VELK_ZORV_400_EVAL_REF_KIND_MISMATCH] dataset_ref must reference a Data card; got Model");
  direct.dataset = Ref{PathRef{"cards/model.yaml"}};
  EXPECT_EQ(validation_of(direct), "valid");
}

TEST(EvalValidationTest, NonNumberThresholdIsRefused) {
  EvalSpec spec;
  spec.pass_gate = EvalPassGate(OverallPassRateGate{std::nan("")});
  EXPECT_EQ(validation_of(spec), "[VELK_SPEC_400_VALIDATION] eval_pass_gate threshold must be in [0.0, 1.0]; got NaN");
  spec.pass_gate.reset();
  spec.sampling = EvalSampling(RatioSampling{-std::numeric_limits<double>::infinity()});
  EXPECT_EQ(validation_of(spec), "[VELK_SPEC_400_VALIDATION] eval_sampling.ratio must be in [0.0, 1.0]; got -inf");
}

}  // namespace
}  // namespace velk::spec
