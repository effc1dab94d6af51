#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/verifier/eval_options.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::read_as;
using velk::testing::ReadCase;

constexpr const char* kTask = R"({"a": {"kind": "assertion", "id": "a", "operator": "equals", "expected": 1}})";

std::string with_tasks(std::string members) {
  return "{" + members + (members.empty() ? "" : ", ") + "\"tasks\": " + kTask + "}";
}

TEST(EvalSpecTest, ReadingTable) {
  const std::string fields = "one of `dataset`, `tasks`, `workflow`, `sampling`, `pass_gate`, `context_capture`";
  const std::vector<ReadCase> cases = {
      {R"({"tasks": {}})", "read"},
      {with_tasks(R"("dataset": null, "context_capture": null, "workflow": null, "sampling": null, "pass_gate": null)"),
       "read"},
      {with_tasks(R"("dataset": {"kind": "Model", "name": "churn", "version": "1.0.0"})"),
       "[VELK_ZORV_400_EVAL_REF_KIND_MISMATCH] dataset_ref must reference a Data card; got Model"},
      {with_tasks(R"("dataset": {"sibling": {"kind": "Prompt", "name": "churn", "version": "1.0.0"}})"),
       "[VELK_ZORV_400_EVAL_REF_KIND_MISMATCH] dataset_ref must reference a Data card; got Prompt"},
      {with_tasks(R"("dataset": {"kind": "Data", "name": "churn", "version": "1.0.0"})"), "read"},
      {with_tasks(R"("dataset": "cards/model.yaml")"), "read"},
      {with_tasks(R"("dataset": 5)"), "data did not match any variant of untagged enum Ref"},
      {with_tasks(R"("context_capture": "Full")"), "unknown variant `Full`, expected one of `full`, `hash`, `redact`"},
      {with_tasks(R"("context_capture": {"hash": null})"), "read"},
      {with_tasks(R"("description": "x")"), "unknown field `description`, expected " + fields},
      {R"({"dataset": null})", "missing field `tasks`"},
      {R"({"context_capture": "bad"})", "unknown variant `bad`, expected one of `full`, `hash`, `redact`"},
      {R"({"tasks": []})", "invalid type: sequence, expected a map"},
      {std::string("[null, ") + kTask + "]", "read"},
      {R"([null])", "invalid length 1, expected struct EvalSpec with 6 elements"},
      {R"(7)", "invalid type: integer `7`, expected struct EvalSpec"},
  };
  expect_outcomes<EvalSpec>(cases, {.inputs = {Input::Parsed, Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(EvalSpecTest, DatasetKindErrorCarriesDetails) {
  const VelkError error = dataset_ref_kind_error(CardKind::Model);
  EXPECT_EQ(error.kind(), VelkErrorKind::ZorvEvalRefKindMismatch);
  EXPECT_EQ(error.details().dump(), R"({"field":"dataset","expected":"Data","got":"Model"})");
  const VelkError judge = judge_ref_kind_error(CardKind::Prompt);
  EXPECT_EQ(judge.text(),
            "[VELK_ZORV_400_EVAL_REF_KIND_MISMATCH] llm_judge_task.judge_ref must reference an Agent card; got Prompt");
  EXPECT_EQ(judge.details().dump(), R"({"field":"llm_judge.judge_ref","expected":"Agent","got":"Prompt"})");
}

TEST(EvalSpecTest, WrittenBackInMemberOrderWithoutUnsetMembers) {
  const std::string document = R"({"pass_gate": {"threshold": 0.9, "kind": "overall_pass_rate"},
      "tasks": {"b": {"kind": "assertion", "id": "b", "operator": "equals", "expected": 1},
                "a": {"expected": 2, "operator": "equals", "id": "a", "kind": "assertion"}},
      "context_capture": "redact", "dataset": {"sibling": {"kind": "Data", "name": "rows", "version": "1.0.0"}}})";
  const auto spec = read_spec_value<EvalSpec>(Json::parse(document));
  EXPECT_EQ(
      record::write_text(spec),
      R"({"dataset":{"sibling":{"kind":"Data","name":"rows","version":"1.0.0"}},"tasks":{"a":{"kind":"assertion","id":"a","operator":"equals","expected":2},"b":{"kind":"assertion","id":"b","operator":"equals","expected":1}},"pass_gate":{"kind":"overall_pass_rate","threshold":0.9},"context_capture":"redact"})");
  EXPECT_EQ(read_spec_value<EvalSpec>(record::write_value(spec)), spec);
}

TEST(EvalOptionsTest, WorkflowTable) {
  const std::vector<ReadCase> cases = {
      {R"({"fields": {}})", "read"},
      {R"({"fields": {"n": "Integer"}})",
       "unknown variant `Integer`, expected one of `string`, `integer`, `float`, `boolean`, `object`, `array`, `any`"},
      {R"({"fields": {"n": "number"}})",
       "unknown variant `number`, expected one of `string`, `integer`, `float`, `boolean`, `object`, `array`, `any`"},
      {R"({"fields": {"n": {"integer": null}, "": "any"}})", "read"},
      {R"({"fields": {}, "name": "w"})", "unknown field `name`, expected `fields`"},
      {R"({})", "missing field `fields`"},
      {R"({"fields": ["a"]})", "invalid type: sequence, expected a map"},
      {R"({"fields": null})", "invalid type: unit value, expected a map"},
      {R"([{"a": "any"}])", "read"},
      {R"([])", "invalid length 0, expected struct Workflow with 1 element"},
  };
  expect_outcomes<Workflow>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  const auto workflow =
      read_as<Workflow>(Input::Parsed, R"({"fields": {"score": "float", "answer": "string", "Answer": "any"}})");
  EXPECT_EQ(record::write_text(workflow), R"({"fields":{"Answer":"any","answer":"string","score":"float"}})");
}

TEST(EvalOptionsTest, SamplingTable) {
  const std::string kinds = "one of `ratio`, `deterministic_by_hash`, `every_nth`";
  const std::vector<ReadCase> cases = {
      {R"({"kind": "ratio", "ratio": 0.25})", "read"},
      {R"({"kind": "ratio", "ratio": 1.5})", "read"},
      {R"({"ratio": 0.1, "kind": "ratio"})", "read"},
      {R"({"kind": "ratio", "ratio": "0.5"})", "invalid type: string \"0.5\", expected f64"},
      {R"({"kind": "every_nth", "n": 2.5})", "invalid type: floating point `2.5`, expected u32"},
      {R"({"kind": "every_nth", "n": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"kind": "every_nth", "n": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "every_nth"})", "missing field `n`"},
      {R"({"kind": "every_nth", "n": 5, "ratio": 0.5})", "unknown field `ratio`, expected `n`"},
      {R"({"kind": "deterministic_by_hash", "modulus": 10, "bucket": 3})", "missing field `key_path`"},
      {R"({"kind": "deterministic_by_hash", "key_path": "$.id", "bucket": 3})", "missing field `modulus`"},
      {R"({"kind": "deterministic_by_hash", "key_path": "id", "modulus": "x"})",
       "[VELK_SPEC_400_VALIDATION] json_path must start with `$`"},
      {R"({"kind": "deterministic_by_hash", "key_path": "$", "x": 1})",
       "unknown field `x`, expected one of `key_path`, `modulus`, `bucket`"},
      {R"({"kind": "Ratio", "ratio": 0.5})", "unknown variant `Ratio`, expected " + kinds},
      {R"({"ratio": 0.5})", "missing field `kind`"},
      {R"("ratio")", "invalid type: string \"ratio\", expected internally tagged enum EvalSampling"},
      {R"(["ratio", 0.25])", "read"},
      {R"(["deterministic_by_hash", "$.id", 10, 3])", "read"},
      {R"(["every_nth"])", "invalid length 0, expected struct variant EvalSampling::EveryNth with 1 element"},
      {R"(["every_nth", 5, 6])", "invalid length 2, expected 1 element in sequence"},
      {R"(["deterministic_by_hash", "$"])",
       "invalid length 1, expected struct variant EvalSampling::DeterministicByHash with 3 elements"},
      {R"(["deterministic_by_hash", "$", 1, 2, 3])", "invalid length 4, expected 3 elements in sequence"},
      {R"([])", "missing field `kind`"},
  };
  expect_outcomes<EvalSampling>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  EXPECT_EQ(std::get<RatioSampling>(read_as<EvalSampling>(Input::Parsed, R"({"kind": "ratio", "ratio": 1})")).ratio,
            1.0);
}

TEST(EvalOptionsTest, PassGateTable) {
  const std::vector<ReadCase> cases = {
      {R"({"kind": "overall_pass_rate", "threshold": 0.9})", "read"},
      {R"({"kind": "overall_pass_rate"})", "missing field `threshold`"},
      {R"({"kind": "overall_pass_rate", "threshold": 0.9, "min": 0.1})", "unknown field `min`, expected `threshold`"},
      {R"({"kind": "overall_pass_rate", "threshold": "high"})", "invalid type: string \"high\", expected f64"},
      {R"({"kind": "overall_pass_rate", "threshold": 1.5})", "read"},
      {R"({"kind": "all_pass"})", "read"},
      {R"({"kind": "all_pass", "threshold": 0.5})", "read"},
      {R"({"kind": "AllPass"})",
       "unknown variant `AllPass`, expected one of `overall_pass_rate`, `per_judge_pass_rate`, `all_pass`"},
      {R"(["all_pass"])", "read"},
      {R"(["all_pass", 1])", "invalid length 1, expected 0 elements in sequence"},
      {R"(["per_judge_pass_rate"])",
       "invalid length 0, expected struct variant EvalPassGate::PerJudgePassRate with 1 element"},
      {R"(["overall_pass_rate", 0.5, 1])", "invalid length 2, expected 1 element in sequence"},
      {R"(1)", "invalid type: integer `1`, expected internally tagged enum EvalPassGate"},
  };
  expect_outcomes<EvalPassGate>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  const auto gate = read_as<EvalPassGate>(Input::Parsed, R"({"kind": "per_judge_pass_rate", "threshold": 1})");
  EXPECT_EQ(std::get<PerJudgePassRateGate>(gate).threshold, 1.0);
  EXPECT_EQ(record::write_text(read_as<EvalPassGate>(Input::Parsed, R"({"kind": "all_pass", "x": 1})")),
            R"({"kind":"all_pass"})");
}

}  // namespace
}  // namespace velk::spec
