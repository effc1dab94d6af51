#include <gtest/gtest.h>

#include "spec/verifier/reading.hpp"
#include "spec/verifier/verifier_spec.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::Place;
using velk::testing::read_as;
using velk::testing::ReadCase;

constexpr const char* kEvalBody =
    R"({"tasks": {"a": {"kind": "assertion", "id": "a", "operator": "equals", "expected": 1}}})";

TEST(VerifierSpecTest, BodyBeforeOrAfterKindReadsTheSame) {
  const std::string kind_first = std::string(R"({"implementation": {"kind": "eval", "spec": )") + kEvalBody + "}}";
  const std::string body_first = std::string(R"({"implementation": {"spec": )") + kEvalBody + R"(, "kind": "eval"}})";
  const auto first = read_spec_value<VerifierSpec>(Json::parse(kind_first));
  EXPECT_EQ(first, read_spec_value<VerifierSpec>(Json::parse(body_first)));
  const auto& eval = std::get<EvalSpec>(first.implementation);
  ASSERT_EQ(eval.tasks.size(), 1u);
  EXPECT_EQ(task_id_of(eval.tasks.begin()->second).text(), "a");
  EXPECT_FALSE(first.description.has_value());
}

TEST(VerifierSpecTest, ArrayFormReadsLikeTheObjectForm) {
  const std::string object_form = std::string(R"({"implementation": {"kind": "eval", "spec": )") + kEvalBody + "}}";
  const std::string array_form = std::string(R"([null, ["eval", )") + kEvalBody + "]]";
  EXPECT_EQ(read_spec_value<VerifierSpec>(Json::parse(object_form)),
            read_spec_value<VerifierSpec>(Json::parse(array_form)));
}

TEST(VerifierSpecTest, Refusals) {
  const std::vector<ReadCase> cases = {
      {R"({"implementation": {"spec": {}}})", "missing field `kind`"},
      {R"({"implementation": {"kind": "drift"}})", "missing field `spec`"},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "name": "x"}})",
       "invalid value: string \"name\", expected \"kind\" or \"spec\""},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}}, "labels": {}})",
       "unknown field `labels`, expected `description` or `implementation`"},
      {R"({"implementation": {"kind": "Eval", "spec": {"tasks": {}}}})",
       "unknown variant `Eval`, expected one of `drift`, `eval`, `task`"},
      {R"({"implementation": {"kind": {"eval": null}, "spec": {"tasks": {}}}})", "read"},
      {R"({"implementation": {"kind": {"eval": 1}, "spec": {"tasks": {}}}})",
       "invalid type: integer `1`, expected unit"},
      {R"({"implementation": {"kind": 3, "spec": {"tasks": {}}}})",
       "invalid type: integer `3`, expected string or map"},
      {R"({"implementation": {"kind": {"eval": null, "task": null}, "spec": {}}})",
       "invalid value: map, expected map with a single key"},
      {R"({"description": null, "implementation": {"kind": "eval", "spec": {"tasks": {}}}})", "read"},
      {R"({"description": 5, "implementation": {"kind": "eval", "spec": {"tasks": {}}}})",
       "invalid type: integer `5`, expected a string"},
      {R"({})", "missing field `implementation`"},
      {R"([])", "invalid length 1, expected struct VerifierSpec with 2 elements"},
      {R"({"implementation": 5})", "invalid type: integer `5`, expected adjacently tagged enum VerifierImplementation"},
      {R"({"implementation": ["eval"]})", "invalid length 1, expected adjacently tagged enum VerifierImplementation"},
      {R"({"implementation": [1, {}]})", "invalid type: integer `1`, expected variant identifier"},
      {R"("x")", "invalid type: string \"x\", expected struct VerifierSpec"},
      // A faulty body held aside is not reported when the kind is unknown.
      {R"({"implementation": {"spec": {"bogus": 1}, "kind": "nope"}})",
       "unknown variant `nope`, expected one of `drift`, `eval`, `task`"},
      {R"({"implementation": {"spec": {"bogus": 1}, "kind": "eval"}})",
       "unknown field `bogus`, expected one of `dataset`, `tasks`, `workflow`, `sampling`, `pass_gate`, "
       "`context_capture`"},
  };
  expect_outcomes<VerifierSpec>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
}

TEST(VerifierSpecTest, RepeatedMembersOfABufferedCopy) {
  const std::vector<ReadCase> cases = {
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "kind": "eval"}})", "duplicate field `kind`"},
      {R"({"implementation": {"kind": "eval", "spec": {"tasks": {}}, "spec": {"tasks": {}}}})",
       "duplicate field `spec`"},
      {R"({"description": "a", "description": "b"})", "duplicate field `description`"},
  };
  expect_outcomes<VerifierSpec>(cases, {.inputs = {Input::Buffered}, .flavour = &kSpecValueFlavour});
}

TEST(VerifierSpecTest, TaskVerifierRunsOneCheck) {
  const std::vector<ReadCase> cases = {
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": []})", "read"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1, "depends_on": ["b"]})",
       "a task Verifier runs one check; depends_on and condition do not apply"},
      {R"({"kind": "assertion", "id": "a", "operator": "equals", "expected": 1,
           "condition": {"path": "$", "operator": "is_null", "expected": null}})",
       "a task Verifier runs one check; depends_on and condition do not apply"},
      {R"({"kind": "trace_assertion", "id": "a"})",
       "unknown variant `trace_assertion`, expected `assertion` or `llm_judge`"},
      {R"("assertion")", "invalid type: string \"assertion\", expected internally tagged enum VerifierTask"},
  };
  expect_outcomes<VerifierTask, VerifierTaskCodec>(cases, {.inputs = {Input::Parsed}, .flavour = &kSpecValueFlavour});
  for (const auto& c : cases) {
    const std::string wrapped = R"({"implementation": {"kind": "task", "spec": )" + c.text + "}}";
    EXPECT_EQ(failure_of<VerifierSpec>(Input::Parsed, wrapped, kSpecValueFlavour), c.outcome) << wrapped;
  }
}

TEST(VerifierSpecTest, BufferedBodyAcceptsVariantIndexes) {
  // Held aside before its kind, the task body may name its kind by position.
  const auto spec = read_spec_value<VerifierSpec>(Json::parse(
      R"({"implementation": {"spec": {"kind": 0, "id": "a", "operator": "equals", "expected": 1}, "kind": "task"}})"));
  EXPECT_TRUE(std::holds_alternative<AssertionTask>(std::get<VerifierTask>(spec.implementation)));
  EXPECT_EQ(
      failure_of<VerifierSpec>(Input::Parsed, R"({"implementation": {"spec": {"kind": 7, "id": "a"}, "kind": "task"}})",
                               kSpecValueFlavour),
      "invalid value: integer `7`, expected variant index 0 <= i < 2");
}

// A verifier spec whose implementation has the members `implementation`, in
// which `$` stands for the body.
std::string verifier_document(const std::string& implementation, const std::string& body) {
  std::string text = implementation;
  text.replace(text.find('$'), 1, body);
  return R"({"implementation": )" + text + "}";
}

// A drift body and an eval body (its own members and its task's members hold
// every other plain-name enumeration of a verifier), by position and by name.
constexpr const char* kDriftByPosition =
    R"({"method": 1, "signal": {"kind": "Metric", "name": "m"}, "condition": {"kind": "Statistical"}})";
constexpr const char* kDriftByName =
    R"({"method": "Spc", "signal": {"kind": "Metric", "name": "m"}, "condition": {"kind": "Statistical"}})";
constexpr const char* kEvalByPosition = R"({"tasks": {"a": {"kind": "assertion", "id": "a",
    "operator": {"kind": "is_type", "expected": 5}, "expected": 1,
    "condition": {"path": "$.x", "operator": {"kind": "divergence_less_than", "metric": 2, "threshold": 1},
                  "expected": [1], "combinator": 1,
                  "subsequent": {"path": "$.y", "operator": "is_null", "expected": null}}}},
    "workflow": {"fields": {"f": 6}}, "context_capture": 2})";
constexpr const char* kEvalByName = R"({"tasks": {"a": {"kind": "assertion", "id": "a",
    "operator": {"kind": "is_type", "expected": "object"}, "expected": 1,
    "condition": {"path": "$.x", "operator": {"kind": "divergence_less_than", "metric": "wasserstein", "threshold": 1},
                  "expected": [1], "combinator": "or",
                  "subsequent": {"path": "$.y", "operator": "is_null", "expected": null}}}},
    "workflow": {"fields": {"f": "any"}}, "context_capture": "redact"})";

// Inside a buffered copy (a body met before its kind, the members of a record
// read after its tag, or every value of a buffered input) a plain name may
// also be given by its position; elsewhere only by name.
TEST(VerifierSpecTest, PlainNamesByPositionInsideBufferedCopies) {
  const std::string body_first_drift = verifier_document(R"({"spec": $, "kind": "drift"})", kDriftByPosition);
  const std::string kind_first_drift = verifier_document(R"({"kind": "drift", "spec": $})", kDriftByPosition);
  const std::string body_first_eval = verifier_document(R"({"spec": $, "kind": "eval"})", kEvalByPosition);
  const std::string kind_first_eval = verifier_document(R"({"kind": "eval", "spec": $})", kEvalByPosition);
  for (const Input input : kInputs) {
    SCOPED_TRACE(velk::testing::name_of(input));
    EXPECT_EQ(
        read_as<VerifierSpec>(input, body_first_drift, kSpecValueFlavour),
        read_spec_value<VerifierSpec>(Json::parse(verifier_document(R"({"kind": "drift", "spec": $})", kDriftByName))));
    EXPECT_EQ(
        read_as<VerifierSpec>(input, body_first_eval, kSpecValueFlavour),
        read_spec_value<VerifierSpec>(Json::parse(verifier_document(R"({"kind": "eval", "spec": $})", kEvalByName))));
  }
  const std::string out_of_range = "invalid value: integer `3`, expected variant index 0 <= i < 3";
  const std::vector<ReadCase> cases = {
      // Held aside before its kind: positions in every input.
      {body_first_drift, "read"},
      {body_first_eval, "read"},
      {verifier_document(
           R"({"spec": $, "kind": "drift"})",
           R"({"method": 3, "signal": {"kind": "Metric", "name": "m"}, "condition": {"kind": "Statistical"}})"),
       out_of_range},
      {verifier_document(R"({"spec": $, "kind": "eval"})", R"({"tasks": {}, "context_capture": 3})"), out_of_range},
      {verifier_document(R"({"spec": $, "kind": "eval"})", R"({"tasks": {}, "workflow": {"fields": {"f": 7}}})"),
       "invalid value: integer `7`, expected variant index 0 <= i < 7"},
      {verifier_document(R"({"spec": $, "kind": "eval"})", R"({"tasks": {}, "context_capture": -1})"),
       "invalid type: integer `-1`, expected string or map"},
      // The one-member object form may hold an empty object there.
      {verifier_document(R"({"spec": $, "kind": "eval"})", R"({"tasks": {}, "context_capture": {"hash": {}}})"),
       "read"},
      // Read after the kind: positions only from a buffered input.
      {kind_first_drift, "invalid type: integer `1`, expected string or map", "", "read", "expected value"},
      {verifier_document(R"({"kind": "eval", "spec": $})", R"({"tasks": {}, "context_capture": {"hash": {}}})"),
       "invalid type: map, expected unit", "", "read"},
      // A task's members always follow its tag: positions in every input.
      {kind_first_eval, "invalid type: integer `6`, expected string or map", "", "read", "expected value"},
      {verifier_document(R"({"kind": "eval", "spec": $})", R"({"tasks": {"a": {"kind": "assertion", "id": "a",
           "operator": "equals", "expected": 1,
           "condition": {"path": "$", "operator": "is_null", "expected": null, "combinator": 2}}}})"),
       "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      // The implementation's own kind, in both of its forms.
      {R"({"implementation": {"kind": 1, "spec": {"tasks": {}}}})", "invalid type: integer `1`, expected string or map",
       "", "read", "expected value"},
      {R"({"implementation": {"kind": 3, "spec": {"tasks": {}}}})", "invalid type: integer `3`, expected string or map",
       "", out_of_range, "expected value"},
      {R"([null, [2, {"kind": "assertion", "id": "a", "operator": "equals", "expected": 1}]])",
       "invalid type: integer `2`, expected variant identifier", "", "read"},
  };
  expect_outcomes<VerifierSpec>(cases, {.flavour = &kSpecValueFlavour, .place = Place::Dropped});
}

TEST(VerifierSpecTest, WritesDescriptionThenKindAheadOfSpec) {
  const auto spec = read_spec_value<VerifierSpec>(Json::parse(
      R"({"implementation": {"spec": {"method": "Spc", "signal": {"kind": "Metric", "name": "m"},
          "condition": {"kind": "Statistical"}}, "kind": "drift"}, "description": "d"})"));
  EXPECT_EQ(
      record::write_text(spec),
      R"({"description":"d","implementation":{"kind":"drift","spec":{"method":"Spc","signal":{"kind":"Metric","name":"m"},"condition":{"kind":"Statistical"}}}})");
  EXPECT_EQ(read_spec_value<VerifierSpec>(record::write_value(spec)), spec);
}

}  // namespace
}  // namespace velk::spec
