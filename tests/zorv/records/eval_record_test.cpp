#include <gtest/gtest.h>

#include "support/read_outcome.hpp"
#include "zorv/records/eval_record.hpp"
#include "zorv/results/scenario_id.hpp"

namespace velk::zorv {
namespace {

std::string message(const std::string& line) {
  return velk::testing::outcome_of([&] { record::read_from_text<EvalRecordObservation>(line); },
                                   velk::testing::Place::Dropped);
}

std::string line(std::string_view extra) {
  return std::string(R"({"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","context":{"a":[1]},)") +
         R"("created_at":"2026-03-01T03:04:05+02:00")" + std::string(extra) + "}";
}

TEST(EvalRecord, ReadsTheSevenMembersAndTheirForms) {
  const auto observation = record::read_from_text<EvalRecordObservation>(
      line(R"(,"trace_id":"0AF7651916CD43DD8448EB211C80319C","span_id":[0,240,103,170,11,169,2,183],)"
           R"("session_id":null,"media":[{"id":"a","kind":{"image":null},"uri":"s3://x","extra":1}])"));
  EXPECT_EQ(spec::trace_id_to_hex(*observation.trace_id), "0af7651916cd43dd8448eb211c80319c");
  EXPECT_EQ(spec::span_id_to_hex(*observation.span_id), "00f067aa0ba902b7");
  EXPECT_FALSE(observation.session_id.has_value());
  EXPECT_EQ(observation.media->at(0).kind, spec::MediaKind::Image);
  EXPECT_EQ(observation.created_at.seconds % 86400, 1 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(observation.context.dump(), R"({"a":[1]})");
  EXPECT_FALSE(record::read_from_text<EvalRecordObservation>(line(R"(,"trace_id":null)")).trace_id.has_value());
}

TEST(EvalRecord, Refusals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {line(R"(,"extra":1)"),
       "unknown field `extra`, expected one of `record_id`, `session_id`, `context`, `trace_id`, `span_id`, "
       "`created_at`, `media`"},
      {R"({"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","context":1})", "missing field `created_at`"},
      {line(R"(,"span_id":[0,0,0,0,0,0,0,0])"), "span_id all-zero is the OTel invalid sentinel"},
      {line(R"(,"trace_id":"00000000000000000000000000000000")"), "trace_id all-zero is the OTel invalid sentinel"},
      {line(R"(,"span_id":[0,0,0,0,0,0,0,0,1])"), "data did not match any variant of untagged enum Wire"},
      {line(R"(,"span_id":[256,0,0,0,0,0,0,1])"), "data did not match any variant of untagged enum Wire"},
      {line(R"(,"trace_id":7)"), "data did not match any variant of untagged enum Wire"},
      {line(R"(,"media":[{"id":"Photo","kind":"image","uri":"u"}])"), "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {line(R"(,"media":[{"id":"a","kind":"audio","uri":"u"}])"),
       "unknown variant `audio`, expected `image` or `document`"},
      {line(R"(,"media":[{"id":"a","kind":"image"}])"), "missing field `uri`"},
      {line(R"(,"session_id":5)"), "invalid type: integer `5`, expected a formatted UUID string"},
      {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8"])",
       "invalid length 1, expected struct EvalRecordObservation with 7 elements"},
      {"3", "invalid type: integer `3`, expected struct EvalRecordObservation"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(message(text), expected) << text;
  EXPECT_EQ(message(line(R"(,"record_id":"x")")), "duplicate field `record_id`");
  EXPECT_EQ(message(line("").replace(14, 36, "not-a-uuid")).rfind("UUID parsing failed: ", 0), 0U);
}

TEST(ScenarioTexts, DebugAndDisplayForms) {
  EXPECT_EQ(debug_form(ScenarioId("re\"c")), "ScenarioId(\"re\\\"c\")");
  EXPECT_EQ(debug_form(ScenarioId("records"), text::DebugStyle::kPretty), "ScenarioId(\n    \"records\",\n)");
  EXPECT_EQ(display_text(ScenarioFileUnreadable{"a.yml", std::nullopt, "bad"}), "scenario file unreadable: a.yml: bad");
  EXPECT_EQ(display_text(ScenarioFileUnreadable{"a.yml", 3, "bad"}), "scenario file unreadable: a.yml (line 3): bad");
  EXPECT_EQ(display_text(ScenarioExtensionUnsupported{"a", std::nullopt}),
            "scenario file extension not supported: a (got None)");
  EXPECT_EQ(display_text(ScenarioExtensionUnsupported{"a.txt", "txt"}),
            "scenario file extension not supported: a.txt (got Some(\"txt\"))");
  EXPECT_EQ(display_text(ScenarioInvalid{"s.yml", std::nullopt, "m"}), "scenario invalid: s.yml: m");
  EXPECT_EQ(display_text(ScenarioInvalid{"s.yml", "one", "m"}), "scenario invalid: s.yml (scenario one): m");
  EXPECT_EQ(display_text(ScenarioDuplicateId{"x", "b.yml"}), "scenario collection has duplicate id x: b.yml");
  EXPECT_EQ(display_text(ScenarioFileNotFound{"p"}), "scenario file not found: p");
  EXPECT_EQ(display_text(ScenarioCollectionEmpty{"d"}), "scenario collection is empty: d");
}

}  // namespace
}  // namespace velk::zorv
