#include <gtest/gtest.h>

#include "base/failure/read_error.hpp"
#include "base/json/value_depth.hpp"
#include "support/read_outcome.hpp"
#include "zorv/results/eval_results.hpp"
#include "zorv/scoring/score_run.hpp"
#include "zorv/support/run_fixtures.hpp"

namespace velk::zorv {
namespace {

using testing::attestation;
using testing::card;
using testing::instant;

// A scored run with two subjects, a gate, hash capture and a result
// without an actual value: every record of the tree appears.
EvalResults scored_run() {
  ScenarioOutcome scenario;
  scenario.scenario_id = "records";
  scenario.started_at = instant("2026-03-01T09:15:02Z");
  scenario.duration_ms = 12;
  scenario.passenger_tasks.push_back(TaskSummary{TaskId("p1"), true, 1, std::nullopt, 4});
  spec::AssertionResult bare = attestation("task_2", false);
  bare.actual.reset();
  bare.message = "operator Equals returned false";
  scenario.mechanic_results["model::risk::churn::1.2.0"] =
      SubjectOutcome{card("risk/Model/churn@1.2.0"),
                     {{TaskId("task_10"), {attestation("task_10", true)}}, {TaskId("task_2"), {bare}}}};
  scenario.mechanic_results["agent::<missing-space>::bot::1.0.0"] =
      SubjectOutcome{card("xyz/Agent/bot@1.0.0"), {{TaskId("B"), {attestation("B", true, Json{{"z", 1}, {"a", 2}})}}}};
  ResultsConfig config{spec::ContextCapture::Full, spec::EvalPassGate(spec::OverallPassRateGate{0.5})};
  RunIdentity identity{"run-1", card("risk/Verifier/checks@2.0.0"), instant("2026-03-01T10:15:02+01:00"),
                       instant("2026-03-01T09:16:00.000250Z")};
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(std::move(scenario));
  return score_run(std::move(config), std::move(identity), std::move(scenarios));
}

TEST(EvalResultsFile, WritesTheTreeInItsOrderAndReadsItBackEqual) {
  const EvalResults results = scored_run();
  const std::string text = write_eval_results_json(results);
  // Two-space indentation, no final line feed, members in table order.
  EXPECT_EQ(text.substr(0, 30), "{\n  \"identity\": {\n    \"run_id\"");
  EXPECT_EQ(text.back(), '}');
  for (const char* member :
       {"\"identity\"", "\"scenarios\"", "\"subjects\"", "\"metrics\"", "\"pass_gate_verdict\"", "\"config\""}) {
    EXPECT_NE(text.find(member), std::string::npos) << member;
  }
  EXPECT_LT(text.find("\"subjects\""), text.find("\"pass_gate_verdict\""));
  EXPECT_LT(text.find("\"pass_gate_verdict\""), text.find("\"config\""));
  // Keys in byte order: B before task_10 before task_2; an upper-case key
  // first; the instant back in UTC.
  EXPECT_LT(text.find("\"agent::<missing-space>"), text.find("\"model::risk"));
  EXPECT_LT(text.find("\"task_10\": ["), text.find("\"task_2\": ["));
  EXPECT_NE(text.find("\"started_at\": \"2026-03-01T09:15:02Z\""), std::string::npos);
  EXPECT_NE(text.find("\"ended_at\": \"2026-03-01T09:16:00.000250Z\""), std::string::npos);
  EXPECT_NE(text.find("\"pass_rate\": 1.0"), std::string::npos);
  EXPECT_NE(text.find("\"gate\": {\n      \"kind\": \"overall_pass_rate\",\n      \"threshold\": 0.5\n    }"),
            std::string::npos);

  const EvalResults again = read_eval_results_json(text);
  EXPECT_EQ(write_eval_results_json(again), text);
  const auto& subject = again.subjects.at("model::risk::churn::1.2.0");
  EXPECT_EQ(subject.subject_ref, card("risk/Model/churn@1.2.0"));
  EXPECT_FALSE(subject.task_results.at(TaskId("task_2")).front().actual.has_value());
  EXPECT_DOUBLE_EQ(subject.metrics.pass_rate, 0.5);
  EXPECT_EQ(again.scenarios.at("records").passenger_tasks.front().task_id.text(), "p1");
  EXPECT_EQ(again.identity.started_at, instant("2026-03-01T09:15:02Z"));
  EXPECT_EQ(again.subjects.at("agent::<missing-space>::bot::1.0.0").task_results.begin()->second[0].actual->dump(),
            R"({"z":1,"a":2})");
}

TEST(EvalResultsFile, WritesRatesAndOptionalMembersByTheirRules) {
  EvalResults results;
  results.identity = RunIdentity{"r", card("s1x/Verifier/v-1@1.0.0"), instant("2026-03-01T09:15:02Z"),
                                 instant("2026-03-01T09:15:02Z")};
  results.metrics.pass_rate = 1.0 / 3.0;
  results.metrics.scenario_pass_rate = std::nan("");
  const std::string text = write_eval_results_json(results);
  EXPECT_NE(text.find("\"pass_rate\": 0.3333333333333333"), std::string::npos);
  EXPECT_NE(text.find("\"scenario_pass_rate\": null"), std::string::npos);
  EXPECT_NE(text.find("\"config\": {}"), std::string::npos);
  EXPECT_NE(text.find("\"scenarios\": {}"), std::string::npos);
  EXPECT_EQ(text.find("pass_gate_verdict"), std::string::npos);
  // A rate that is not a number does not read back.
  EXPECT_THROW(read_eval_results_json(text), ReadError);
}

std::string read_message(const std::string& text) {
  return velk::testing::outcome_of([&] { read_eval_results_json(text); }, velk::testing::Place::Dropped);
}

// An array nested `levels` deep: [] is one level.
Json nested_array(int levels) {
  Json value = Json::array();
  for (int level = 1; level < levels; ++level) value = Json::array({std::move(value)});
  return value;
}

TEST(EvalResultsFile, WritesValuesAsDeepAsAReaderAcceptsWhereverTheyStand) {
  // The deepest value a JSON reader accepts on its own stands eight levels
  // down in the document: the document is written whole.
  EvalResults results = scored_run();
  const Json deep = nested_array(json::kMaxValueDepth - 1);
  SubjectResults& subject = results.subjects.at("model::risk::churn::1.2.0");
  subject.task_results.at(TaskId("task_10")).front().actual = deep;
  subject.task_results.at(TaskId("task_10")).front().expected = deep;
  const std::string text = write_eval_results_json(results);
  const Json written = Json::parse(text);
  const Json& result = written.at("subjects").at("model::risk::churn::1.2.0").at("task_results").at("task_10").at(0);
  EXPECT_EQ(result.at("actual"), deep);
  EXPECT_EQ(result.at("expected"), deep);
  // Reading it back as a baseline meets the reader's limit: a read error.
  EXPECT_EQ(read_message(text), "recursion limit exceeded");
  // A value deeper than any reader accepts came from no reader.
  subject.task_results.at(TaskId("task_10")).front().actual = nested_array(json::kMaxValueDepth + 1);
  EXPECT_THROW(write_eval_results_json(results), json::ValueTooDeepError);
}

// A results document with `scenario` as the one scenario's value under
// `key` and `subject` as the one subject.
std::string document(std::string_view key, std::string_view scenario, std::string_view subject_extra = "",
                     std::string_view config = R"("config":{})") {
  return std::string(R"({"identity":{"run_id":"r","eval_ref":{"kind":"Verifier","name":"checks","version":"1.0.0"},)"
                     R"("started_at":"2026-03-01T09:15:02Z","ended_at":"2026-03-01T09:15:02Z"},"scenarios":{")") +
         std::string(key) + "\":" + std::string(scenario) +
         R"(},"subjects":{"s":{"subject_ref":{"kind":"Model","name":"churn","version":"1.2.0")" +
         std::string(subject_extra) +
         R"(},"task_results":{},"metrics":{"pass_rate":1,"per_task_pass_rate":{},"total_tasks":0,"passed_tasks":0}}},)"
         R"("metrics":{"total_tasks":0,"passed_tasks":0,"pass_rate":0,"per_task_pass_rate":{},)"
         R"("per_subject_pass_rate":{},"total_scenarios":0,"passed_scenarios":0,"scenario_pass_rate":0},)" +
         std::string(config) + "}";
}

std::string scenario_with(std::string_view results) {
  return std::string(R"({"scenario_id":"records","mechanic_results":{"s":{"t1":[)") + std::string(results) +
         R"(]}},"passenger_tasks":[],"scenario_passed":true,"started_at":"2026-03-01T09:15:02Z","duration_ms":1})";
}

constexpr std::string_view kResult = R"({"task_id":"t1","passed":true,"expected":null,"operator":"equals","stage":0,)"
                                     R"("started_at":"2026-03-01T09:15:02Z","duration_ms":1)";

TEST(EvalResultsFile, ReadingRefusesWhatTheRecordsDoNotAllow) {
  const std::string good_scenario = scenario_with(std::string(kResult) + "}");
  EXPECT_EQ(read_message(document("records", good_scenario)), "read");
  struct RefusalCase {
    std::string text;
    std::string message;
  };
  const std::vector<RefusalCase> cases = {
      {document("records", scenario_with(std::string(kResult) + R"(,"extra":1})")),
       "unknown field `extra`, expected one of `task_id`, `passed`, `actual`, `expected`, `operator`, `message`, "
       "`stage`, `started_at`, `duration_ms`"},
      {document("records", scenario_with(std::string(kResult) + R"(,"stage":2})")), "duplicate field `stage`"},
      {document("records", scenario_with(R"({"task_id":"1t","passed":true})")),
       "[VELK_SPEC_400_VALIDATION] task_id \"1t\" must match ^[a-zA-Z_][a-zA-Z0-9_-]*$"},
      {document("records", scenario_with(R"(["t1",true,null,null,"equals",null,0,"2026-03-01T09:15:02Z"])")),
       "invalid length 8, expected struct AssertionResult with 9 elements"},
      {document("records", scenario_with(R"({"task_id":"t1","passed":true,"expected":1,"operator":"in_range"})")),
       "[VELK_SPEC_400_VALIDATION] operator \"in_range\" is parameterized; use the full tagged form"},
      {document("records", scenario_with(R"({"task_id":"t1","passed":true,"expected":1,"operator":5})")),
       "operator must be a scalar discriminator or parameterized object; got 5"},
      {document("records", scenario_with(std::string(kResult).replace(kResult.find("\"equals\""), 8,
                                                                      R"({"kind":"is_type","expected":3})") +
                                         "}")),
       "invalid type: integer `3`, expected string or map"},
      {document(
           "records",
           scenario_with(std::string(kResult).replace(kResult.find("\"stage\":0"), 9, "\"stage\":4294967296") + "}")),
       "invalid value: integer `4294967296`, expected u32"},
      {document("9records", good_scenario),
       "[VELK_SPEC_400_VALIDATION] scenario_id \"9records\" must match ^[a-zA-Z_][a-zA-Z0-9_-]*$"},
      {document(std::string(129, 'a'), good_scenario),
       "[VELK_SPEC_400_VALIDATION] scenario_id length must be 1..=128, got 129"},
      {document("records", good_scenario, R"(,"space":"ab")"), "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {document("records", good_scenario, R"(,"uid":"67e55044-10b1-426f-9247-bb680e5fe0c8")"),
       "identifier must be a UUIDv7"},
      {document("records", good_scenario, "", R"("configuration":{})"), "missing field `config`"},
      {document("records", R"({"scenario_id":"records","mechanic_results":{},"scenario_passed":true,)"
                           R"("started_at":"2026-03-01T09:15:02Z","duration_ms":1})"),
       "missing field `passenger_tasks`"},
      {document("records", R"({"scenario_id":"records","mechanic_results":{},"passenger_tasks":[],)"
                           R"("conversation_history":null,"scenario_passed":true,)"
                           R"("started_at":"2026-03-01T09:15:02Z","duration_ms":1})"),
       "invalid type: null, expected a sequence"},
  };
  for (const RefusalCase& c : cases) EXPECT_EQ(read_message(c.text), c.message) << c.text;
}

template <typename Record>
std::string positional_outcome(const std::string& text) {
  return velk::testing::outcome_of([&] { record::read_from_text<Record>(text); }, velk::testing::Place::Dropped);
}

TEST(EvalResultsFile, PositionalFormsEndOnlyWhereTheRecordsAllow) {
  constexpr std::string_view kIdentity =
      R"({"run_id":"r","eval_ref":["Verifier","checks","1.0.0"],"started_at":"2026-03-01T09:15:02Z",)"
      R"("ended_at":"2026-03-01T09:15:02Z"})";
  constexpr std::string_view kMetrics =
      R"({"total_tasks":0,"passed_tasks":0,"pass_rate":0,"per_task_pass_rate":{},"per_subject_pass_rate":{},)"
      R"("total_scenarios":0,"passed_scenarios":0,"scenario_pass_rate":0})";
  const std::string root = "[" + std::string(kIdentity) + ",{},{}," + std::string(kMetrics);
  struct PositionalCase {
    std::string text;
    std::string outcome;
  };
  // A card reference may stop after its version or its space, a config
  // anywhere; elsewhere the array may end only where a required member
  // follows no missing one, and the count names that member's place.
  const std::vector<PositionalCase> card_refs = {
      {R"(["Model","churn","1.2.0"])", "read"},
      {R"(["Model","churn","1.2.0","team-a"])", "read"},
      {R"(["Model","churn"])", "invalid length 2, expected struct CardRef with 5 elements"},
  };
  for (const PositionalCase& c : card_refs) EXPECT_EQ(positional_outcome<spec::CardRef>(c.text), c.outcome) << c.text;
  for (const char* text : {"[]", R"(["hash"])", R"([null,{"kind":"all_pass"}])"}) {
    EXPECT_EQ(positional_outcome<ResultsConfig>(text), "read") << text;
  }
  EXPECT_EQ(positional_outcome<ScenarioResult>(R"(["records",{},[]])"),
            "invalid length 4, expected struct ScenarioResult with 7 elements");
  EXPECT_EQ(positional_outcome<ScenarioResult>(R"(["records",{},[],[],true,"2026-03-01T09:15:02Z",1])"), "read");
  EXPECT_EQ(positional_outcome<EvalResults>(root + ",null]"),
            "invalid length 5, expected struct EvalResults with 6 elements");
  EXPECT_EQ(positional_outcome<EvalResults>(root + ",null,[]]"), "read");
  EXPECT_EQ(positional_outcome<EvalResults>(root + ",null,[],1]"), "trailing characters");
}

TEST(EvalResultsFile, ReadingKeepsWhatTheRulesKeep) {
  const EvalResults read = read_eval_results_json(document(
      "records",
      scenario_with(std::string(kResult) +
                    R"(,"actual":null,"message":null},{"task_id":"t1","passed":false,"expected":{"b":1,"a":2},)"
                    R"("operator":{"max":3,"kind":"has_max_length"},"stage":1,)"
                    R"("started_at":"2026-03-01T10:15:02+01:00","duration_ms":2})"),
      R"(,"space":"team-a","uid":"{01890A5D-AC96-774B-BCCE-B302099A8059}","note":1)",
      R"("config":{"context_capture":"hash","pass_gate":null},"pass_gate_verdict":null,"extra":[1])"));
  const auto& list = read.scenarios.at("records").mechanic_results.at("s").at(TaskId("t1"));
  ASSERT_EQ(list.size(), 2U);
  EXPECT_FALSE(list[0].actual.has_value());
  EXPECT_FALSE(list[0].message.has_value());
  EXPECT_TRUE(list[0].expected.is_null());
  EXPECT_EQ(list[1].expected.dump(), R"({"b":1,"a":2})");
  EXPECT_EQ(list[1].started_at, instant("2026-03-01T09:15:02Z"));
  EXPECT_EQ(record::write_text(list[1]).find(R"("operator":{"kind":"has_max_length","max":3})") != std::string::npos,
            true);
  EXPECT_EQ(read.scenarios.at("records").conversation_history.size(), 0U);
  EXPECT_EQ(read.subjects.at("s").subject_ref.uid->text(), "{01890A5D-AC96-774B-BCCE-B302099A8059}");
  EXPECT_EQ(read.config.context_capture, spec::ContextCapture::Hash);
  EXPECT_FALSE(read.pass_gate_verdict.has_value());
  EXPECT_DOUBLE_EQ(read.subjects.at("s").metrics.pass_rate, 1.0);
}

}  // namespace
}  // namespace velk::zorv
