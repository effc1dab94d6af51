#include "zorv/stored/stored_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/record/text_source.hpp"
#include "support/read_outcome.hpp"

namespace velk::zorv {
namespace {

using velk::testing::outcome_of;

// Reads the whole text with `read`, as the results reader reads a member's
// value from the document's text.
template <typename Read>
std::string text_outcome(Read read, const std::string& text) {
  return outcome_of([&] {
    record::TextSource source(text, record::kJsonFlavour);
    read(source);
    source.finish();
  });
}

struct TextCase {
  std::string text;
  std::string outcome;
};

template <typename Read>
void expect_text_outcomes(Read read, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) EXPECT_EQ(text_outcome(read, c.text), c.outcome) << c.text;
}

TEST(StoredFieldsTest, PassGate) {
  const auto read = [](record::Source& source) { read_pass_gate(source); };
  expect_text_outcomes(
      read,
      {
          {R"({"kind": "all_pass"})", "read"},
          {R"({"kind": "all_pass", "threshold": 0.9})", "read"},
          {R"({"threshold": 0.5, "kind": "overall_pass_rate"})", "read"},
          {R"("all_pass")",
           "invalid type: string \"all_pass\", expected internally tagged enum EvalPassGate at line 1 column 10"},
          {R"({"kind": "overall_pass_rate", "threshold": 0.5, "threshold": 0.6})",
           "duplicate field `threshold` at line 1 column 65"},
          {R"({"kind": "all_pass", "kind": "all_pass"})", "duplicate field `kind` at line 1 column 27"},
          {R"({"threshold": 0.5})", "missing field `kind` at line 1 column 18"},
          {R"({"kind": "overall_pass_rate"})", "missing field `threshold` at line 1 column 29"},
          {R"({"kind": "overall_pass_rate", "threshold": "x"})",
           "invalid type: string \"x\", expected f64 at line 1 column 47"},
          {R"({"kind": "overall_pass_rate", "note": 1})",
           "unknown field `note`, expected `threshold` at line 1 column 40"},
          {R"({"kind": "best"})",
           "unknown variant `best`, expected one of `overall_pass_rate`, `per_judge_pass_rate`, `all_pass` at line 1 column 16"},
          {R"({"kind": 3})", "invalid type: integer `3`, expected variant identifier at line 1 column 11"},
          {R"(["per_judge_pass_rate", 0.75])", "read"},
          {R"(["per_judge_pass_rate"])",
           "invalid length 0, expected struct variant EvalPassGate::PerJudgePassRate with 1 element at line 1 column 23"},
          {R"(["overall_pass_rate", 0.5, 0.6])",
           "invalid length 2, expected 1 element in sequence at line 1 column 31"},
          {R"(["all_pass", 1])", "invalid length 1, expected 0 elements in sequence at line 1 column 15"},
          {R"([])", "missing field `kind` at line 1 column 2"},
          {R"(null)", "invalid type: null, expected internally tagged enum EvalPassGate at line 1 column 4"},
      });
  record::TextSource source(R"(["per_judge_pass_rate", 0.75])", record::kJsonFlavour);
  const auto gate = read_pass_gate(source);
  ASSERT_TRUE(std::holds_alternative<spec::PerJudgePassRateGate>(gate));
  EXPECT_EQ(std::get<spec::PerJudgePassRateGate>(gate).threshold, 0.75);
}

TEST(StoredFieldsTest, OptionalPassGateAndContextCapture) {
  record::TextSource null_gate("null", record::kJsonFlavour);
  EXPECT_FALSE(read_optional_pass_gate(null_gate).has_value());
  expect_text_outcomes(
      [](record::Source& source) { read_optional_pass_gate(source); },
      {{R"("all_pass")",
        "invalid type: string \"all_pass\", expected internally tagged enum EvalPassGate at line 1 column 10"},
       {R"({"kind": "all_pass"})", "read"}});
  const auto read = [](record::Source& source) { read_context_capture_mode(source); };
  expect_text_outcomes(
      read,
      {
          {R"("hash")", "read"},
          {R"({"hash": null})", "read"},
          {R"(null)", "read"},
          {R"("Redact")", "unknown variant `Redact`, expected one of `full`, `hash`, `redact` at line 1 column 8"},
          {R"(2)", "expected value at line 1 column 1"},
          {R"({"hush": null})", "unknown variant `hush`, expected one of `full`, `hash`, `redact` at line 1 column 7"},
          {R"({"hash": 1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
          {R"({"hash": null, "full": null})", "expected value at line 1 column 21"},
          {R"({})", "expected value at line 1 column 2"},
      });
  record::TextSource mode(R"({"redact": null})", record::kJsonFlavour);
  EXPECT_EQ(read_context_capture_mode(mode), spec::ContextCapture::Redact);
}

TEST(StoredFieldsTest, TaskPassRates) {
  record::TextSource source(R"({"t2": 1, "t1": 0.5, "t2": 0.25})", record::kJsonFlavour);
  const TaskPassRates rates = read_task_pass_rate_map(source);
  EXPECT_EQ(rates, (TaskPassRates{{"t1", 0.5}, {"t2", 0.25}}));
  const auto read = [](record::Source& s) { read_task_pass_rate_map(s); };
  expect_text_outcomes(
      read, {
                {R"(null)", "invalid type: null, expected a map at line 1 column 4"},
                {R"([1])", "invalid type: sequence, expected a map at line 1 column 1"},
                {R"({"a": "x"})", "invalid type: string \"x\", expected f64 at line 1 column 9"},
                {R"({"a b": 1})",
                 "[VELK_SPEC_400_VALIDATION] task_id \"a b\" must match ^[a-zA-Z_][a-zA-Z0-9_-]*$ at line 1 column 6"},
                {R"({"a": 1, "b": 2.5e-1})", "read"},
            });
}

}  // namespace
}  // namespace velk::zorv
