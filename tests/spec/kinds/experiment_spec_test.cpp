#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "spec/kinds/experiment_spec.hpp"
#include "support/read_outcome.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::kRead;
using velk::testing::read_value;

constexpr std::string_view kRunKinds =
    "one of `training`, `inference`, `offline_eval`, `drift_check`, `import`, `workflow`, `remediation`, "
    "`external`";

TEST(ExperimentSpec, EmptyObjectAndEmptyArrayTakeEveryDefault) {
  EXPECT_EQ(record::read_from_value<ExperimentSpec>(Json::object()), ExperimentSpec{});
  EXPECT_EQ(record::read_from_value<ExperimentSpec>(Json::array()), ExperimentSpec{});
  EXPECT_EQ(record::read_from_value<ExperimentSpec>(Json::parse(R"({"experiment_type": null, "best_run_ref": null,
                                                       "owner": "ignored"})")),
            ExperimentSpec{});
}

TEST(ExperimentSpec, ReadsEveryMember) {
  const auto spec = record::read_from_value<ExperimentSpec>(Json::parse(R"({
    "experiment_type": "ab_test",
    "description": "churn sweep",
    "target_refs": [{"kind": "Model", "name": "churn-model", "version": "1.2.0"}, "models/churn"],
    "default_parameters": {"zeta": {"type": "int", "value": -3},
                           "alpha": {"value": {"b": 1, "a": 2}, "type": "json"}},
    "run_refs": [{"uid": "r1", "kind": {"value": "airflow", "note": 1, "type": "external"},
                  "space": "team-a", "labels": {"team": "ml"}}],
    "summary_metrics": [{"name": "auc", "value": 3, "timestamp": "2025-01-02T03:04:05+02:00"}],
    "best_run_ref": ["r1", {"type": "import"}],
    "card_refs": [{"sibling": {"kind": "Data", "name": "rows", "version": "0.1.0"}, "extra": true}],
    "details": {"tags": {"type": "list", "value": [{"type": "number", "value": 1},
                                                   {"type": "object", "value": {"ok": {"type": "bool", "value": true}}}]}}
  })"));
  EXPECT_EQ(spec.experiment_type, "ab_test");
  EXPECT_EQ(spec.description, "churn sweep");
  ASSERT_EQ(spec.target_refs.size(), 2u);
  EXPECT_EQ(std::get<CardRef>(spec.target_refs[0].form).name.text(), "churn-model");
  EXPECT_EQ(std::get<PathRef>(spec.target_refs[1].form).path, "models/churn");

  // Parameters are held by key; a json parameter keeps its member order.
  ASSERT_EQ(spec.default_parameters.size(), 2u);
  EXPECT_EQ(spec.default_parameters.begin()->first, "alpha");
  EXPECT_EQ(std::get<Json>(spec.default_parameters.at("alpha")).dump(), R"({"b":1,"a":2})");
  EXPECT_EQ(std::get<std::int64_t>(spec.default_parameters.at("zeta")), -3);

  ASSERT_EQ(spec.run_refs.size(), 1u);
  const RunRef& run = spec.run_refs[0];
  EXPECT_EQ(run.uid, "r1");
  EXPECT_EQ(std::get<run_kind::External>(run.kind).name, "airflow");
  EXPECT_EQ(run.space->text(), "team-a");
  EXPECT_EQ(run.labels, (LabelMap{{"team", "ml"}}));

  ASSERT_EQ(spec.summary_metrics.size(), 1u);
  const MetricEntry& metric = spec.summary_metrics[0];
  EXPECT_EQ(metric.value, 3.0);
  EXPECT_FALSE(metric.step);
  EXPECT_FALSE(metric.is_eval);
  // The offset is applied: only the instant in UTC is kept.
  EXPECT_EQ(metric.timestamp, time::parse_rfc3339("2025-01-02T01:04:05Z"));

  EXPECT_EQ(spec.best_run_ref, (RunRef{"r1", run_kind::Import{}, std::nullopt, {}}));
  ASSERT_EQ(spec.card_refs.size(), 1u);
  EXPECT_EQ(std::get<SiblingRef>(spec.card_refs[0].form).sibling.name.text(), "rows");

  const auto& tags = std::get<std::vector<NonSecretValue>>(spec.details.at("tags"));
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(std::get<double>(tags[0]), 1.0);
  EXPECT_EQ(std::get<ValueMap>(tags[1]), (ValueMap{{"ok", NonSecretValue(true)}}));
}

TEST(ExperimentSpec, RefusalsByMember) {
  expect_outcomes(
      read_value<ExperimentSpec>,
      {
          {"5", "invalid type: integer `5`, expected struct ExperimentSpec"},
          {"null", "invalid type: null, expected struct ExperimentSpec"},
          {R"({"experiment_type": 5})", "invalid type: integer `5`, expected a string"},
          {R"({"run_refs": null})", "invalid type: null, expected a sequence"},
          {R"({"default_parameters": []})", "invalid type: sequence, expected a map"},
          {R"({"details": null})", "invalid type: null, expected a map"},
          {R"({"target_refs": [{"kind": "Model", "name": "Bad", "version": "1.0.0"}]})",
           "data did not match any variant of untagged enum Ref"},
          // The first faulty member in document order decides.
          {R"({"description": 1, "run_refs": null})", "invalid type: integer `1`, expected a string"},
          {"[null, null, [], {}, [], [], null, [], {}, 1]", "invalid length 10, expected fewer elements in array"},
      });
}

TEST(ExperimentSpec, RunReferences) {
  const auto read_run = [](const Json& value) { return record::read_from_value<RunRef>(value); };
  EXPECT_EQ(read_run(Json::parse(R"({"uid": "u", "kind": {"type": "training", "value": null}, "space": null})")),
            (RunRef{"u", run_kind::Training{}, std::nullopt, {}}));
  expect_outcomes(
      read_run,
      {
          {R"({"uid": "u", "kind": {"type": "training"}})", kRead},
          {R"({})", "missing field `uid`"},
          {R"({"uid": "u"})", "missing field `kind`"},
          {R"({"uid": 7, "kind": {"type": "training"}})", "invalid type: integer `7`, expected a string"},
          {R"({"uid": "u", "kind": {"type": "training"}, "space": "Prod"})",
           "identifier must match [a-z][a-z0-9_-]{2,63}"},
          {R"({"uid": "u", "kind": {"type": "training"}, "space": 3})", "invalid type: integer `3`, expected a string"},
          {R"({"uid": "u", "kind": {"type": "training"}, "labels": {"team": "a b"}})",
           "label value must be empty or a qualified string with at most 63 characters"},
          {R"({"uid": "u", "kind": {"type": "training"}, "labels": {"-team": "a"}})",
           "metadata key must match [prefix/]name with DNS-style prefix and qualified name"},
          {R"(["u"])", "invalid length 1, expected struct RunRef with 4 elements"},
          {R"(["u", {"type": "import"}, null, {}, 5])", "invalid length 5, expected fewer elements in array"},
          {R"("u")", "invalid type: string \"u\", expected struct RunRef"},
      });
}

TEST(ExperimentSpec, RunKindTagAndContent) {
  const auto read_kind = [](const Json& value) { return record::read_from_value<RunKind>(value); };
  EXPECT_EQ(read_kind(Json::parse(R"({"type": {"drift_check": null}})")), RunKind(run_kind::DriftCheck{}));
  EXPECT_EQ(read_kind(Json::parse(R"(["workflow", null])")), RunKind(run_kind::Workflow{}));
  EXPECT_EQ(read_kind(Json::parse(R"({"value": "x", "type": "external"})")), RunKind(run_kind::External{"x"}));
  const std::string unknown_training = "unknown variant `Training`, expected " + std::string(kRunKinds);
  expect_outcomes(
      read_kind,
      {
          {R"({"type": "training", "value": 1})", "invalid type: integer `1`, expected unit variant RunKind::Training"},
          {R"({"type": "offline_eval", "value": {}})", "invalid type: map, expected unit variant RunKind::OfflineEval"},
          {R"({"type": "external"})", "missing field `value`"},
          {R"({"type": "external", "value": 2})", "invalid type: integer `2`, expected a string"},
          {R"({"type": "Training"})", unknown_training},
          {R"({"type": 1})", "invalid type: integer `1`, expected string or map"},
          {R"({"type": {}})", "invalid value: map, expected map with a single key"},
          {R"({"note": 1})", "missing field `type`"},
          {R"({"value": null})", "missing field `type`"},
          {"[]", "invalid length 0, expected adjacently tagged enum RunKind"},
          {R"(["training"])", "invalid length 1, expected adjacently tagged enum RunKind"},
          {R"(["training", null, 1])", "invalid length 3, expected fewer elements in array"},
          {"true", "invalid type: boolean `true`, expected adjacently tagged enum RunKind"},
      });
}

TEST(ExperimentSpec, MetricEntries) {
  const auto read_metric = [](const Json& value) { return record::read_from_value<MetricEntry>(value); };
  const MetricEntry full =
      read_metric(Json::parse(R"(["loss", 0.25, -4, null, "2024-02-29T23:59:59.123456789Z", true])"));
  EXPECT_EQ(full.step, -4);
  EXPECT_FALSE(full.timestamp);
  EXPECT_EQ(full.created_at, (time::UtcInstant{1709251199, 123456789}));
  EXPECT_TRUE(full.is_eval);
  expect_outcomes(read_metric,
                  {
                      {R"({"value": 1})", "missing field `name`"},
                      {R"({"name": "a"})", "missing field `value`"},
                      {R"({"name": "a", "value": "1"})", "invalid type: string \"1\", expected f64"},
                      {R"({"name": "a", "value": 1, "step": 2.0})", "invalid type: floating point `2.0`, expected i64"},
                      {R"({"name": "a", "value": 1, "step": 9223372036854775808})",
                       "invalid value: integer `9223372036854775808`, expected i64"},
                      {R"({"name": "a", "value": 1, "step": "2"})", "invalid type: string \"2\", expected i64"},
                      {R"({"name": "a", "value": 1, "is_eval": null})", "invalid type: null, expected a boolean"},
                      {R"({"name": "a", "value": 1, "timestamp": 5})",
                       "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
                      {R"({"name": "a", "value": 1, "created_at": "2025-13-01T00:00:00Z"})", "input is out of range"},
                      {R"({"name": "a", "value": 1, "created_at": "2025-01-01"})", "premature end of input"},
                      {R"(["a"])", "invalid length 1, expected struct MetricEntry with 6 elements"},
                  });
}

TEST(ExperimentSpec, ParameterValues) {
  const auto read_parameter = [](const Json& value) { return record::read_from_value<ParameterValue>(value); };
  EXPECT_EQ(read_parameter(Json::parse(R"({"type": "float", "value": 2})")), ParameterValue(2.0));
  EXPECT_EQ(read_parameter(Json::parse(R"({"type": "json", "value": null})")), ParameterValue(Json()));
  expect_outcomes(read_parameter,
                  {
                      {R"({"type": "int", "value": 1.5})", "invalid type: floating point `1.5`, expected i64"},
                      {R"({"type": "bool", "value": 0})", "invalid type: integer `0`, expected a boolean"},
                      {R"({"type": "str", "value": 0})", "invalid type: integer `0`, expected a string"},
                      {R"({"type": "int"})", "missing field `value`"},
                      {R"({"type": "uint", "value": 1})",
                       "unknown variant `uint`, expected one of `int`, `float`, `str`, `bool`, `json`"},
                      {R"({"type": "int", "value": 1, "value": 2})", kRead},
                  });
}

}  // namespace
}  // namespace velk::spec
