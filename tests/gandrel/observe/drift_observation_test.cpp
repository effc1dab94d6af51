// A drift observation becomes one row per feature of the fixed drift table,
// enqueued in one request with the card UID and run id, after every input
// check and only on a running writer.

#include "gandrel/observe/drift_observation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/observe/fixed_tables.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/telemetry_lifecycle.hpp"
#include "ingest/producer/scripted_sink.hpp"
#include "spec/error/velk_error.hpp"
#include "support/oracle.hpp"

namespace velk::gandrel::observe::drift_observation_tests {
namespace {

using namespace velk::ingest::producer_testing;  // NOLINT

struct RunningState {
  RunningState() {
    ingest::IngestQueueConfig config = state_writer_settings(std::nullopt);
    config.linger_ms = 600000;
    auto client = client::build_client(client::resolve_client_config(
        client::EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, "http://127.0.0.1:9"));
    auto running = std::make_shared<client::StartedGandrel>(client::StartedGandrel{
        Gandrel::from_parts(client, sink, config), TableDefinition{std::string(kDriftTable), drift_table_columns()},
        TableDefinition{std::string(kEvalTable), eval_table_columns()}});
    StartClaim claim(state.phase);
    claim.publish(running);
  }
  void flush() const { runtime::block_on(runtime::shared_runtime(), flush_state_gandrel(state)); }

  std::shared_ptr<ScriptedSink> sink = std::make_shared<ScriptedSink>();
  client::VelkState state{nullptr, std::make_shared<client::GandrelPhaseCell>(),
                          std::make_shared<client::PlatformClientCell>()};
};

// The rows of every message the sink received, as pyarrow reads them.
std::vector<std::string> sent_rows(const ScriptedSink& sink) {
  std::vector<std::string> payloads;
  for (const SentCall& call : sink.calls()) payloads.push_back(*call.payload);
  std::vector<std::string> hex;
  for (const std::string& payload : payloads) {
    std::string text;
    for (const unsigned char c : payload) {
      static const char* digits = "0123456789abcdef";
      text += digits[c >> 4];
      text += digits[c & 15];
    }
    hex.push_back(text);
  }
  return velk::testing::run_python(
      "import json, sys, pyarrow as pa\n"
      "for line in open(sys.argv[1]):\n"
      "    t = pa.ipc.open_stream(bytes.fromhex(json.loads(line))).read_all()\n"
      "    for row in t.to_pylist():\n"
      "        row['created_at'] = row['created_at'].isoformat()\n"
      "        print(json.dumps(row, sort_keys=True))\n",
      hex);
}

std::string code_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const spec::CatalogueFailure& failure) {
    return std::string(spec::error_code_str(failure.to_velk_error()));
  }
  return "ok";
}

TEST(DriftObservation, RowsShareOneRecordAndTimeInFeatureNameOrder) {
  DriftObservation observation{id::Uuid::parse("0190a3c4-0000-7000-8000-000000000001"),
                               read_feature_map(Json::parse(R"({"b": 2, "a": true, "c": 0.5, "d": "x"})")),
                               time::UtcInstant{1767225600, 123000000},
                               id::Uuid::parse("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")};
  const std::vector<std::string> rows = project_drift_rows(observation);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            R"({"record_id":"0190a3c4-0000-7000-8000-000000000001","series":"a","num_value":null,"str_value":"true",)"
            R"("session_id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","created_at":"2026-01-01T00:00:00.123Z"})");
  EXPECT_NE(rows[1].find(R"("series":"b","num_value":2.0,"str_value":"2")"), std::string::npos);
  EXPECT_NE(rows[2].find(R"("series":"c","num_value":0.5,"str_value":"0.5")"), std::string::npos);
  EXPECT_NE(rows[3].find(R"("series":"d","num_value":null,"str_value":"x","session_id")"), std::string::npos);
}

TEST(DriftObservation, RowTextReadsBackAsTheProjectedValues) {
  FeatureMap features{{"quote", std::string("a \"b\" \\ \n \x01 \xc3\xa9")},
                      {"tiny", 1e-7},
                      {"huge", -1.5e300},
                      {"zero", -0.0},
                      {"limit", std::int64_t{kExactFloatIntegerLimit}}};
  const DriftObservation observation{id::Uuid::new_v7(), features, time::UtcInstant{1767225600, 0}, std::nullopt};
  const std::vector<std::string> rows = project_drift_rows(observation);
  ASSERT_EQ(rows.size(), features.size());
  std::size_t i = 0;
  for (const auto& [series, value] : features) {
    const Json row = Json::parse(rows[i++]);
    const auto [num_value, str_value] = project_feature(series, value);
    EXPECT_EQ(row["series"], series);
    EXPECT_EQ(row["num_value"], num_value) << series;
    EXPECT_EQ(row["str_value"], str_value) << series;
    EXPECT_EQ(row["created_at"], "2026-01-01T00:00:00Z");
    EXPECT_TRUE(row["session_id"].is_null());
  }
  EXPECT_TRUE(std::signbit(Json::parse(rows[4])["num_value"].get<double>()));
}

TEST(DriftObservation, TextThatIsNotUtf8IsTheWritersRefusal) {
  for (const FeatureMap& features :
       {FeatureMap{{"bad", std::string("\xff")}}, FeatureMap{{std::string("b\xc3"), std::string("x")}}}) {
    const DriftObservation observation{id::Uuid::new_v7(), features, time::UtcInstant::now(), std::nullopt};
    try {
      project_drift_rows(observation);
      ADD_FAILURE() << "written";
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_SDK_400_INVALID_OBSERVATION");
      EXPECT_EQ(error.message(), "projected row is not serializable");
      EXPECT_TRUE(error.details().at("source").is_string());
    }
  }
}

TEST(DriftObservation, EnqueuesEveryRowWithTheCardAndRun) {
  RunningState running;
  observe_drift(running.state, "card-uid", "run-1", R"({"latency": 12, "ok": false})", std::nullopt);
  running.flush();
  ASSERT_EQ(running.sink->call_count(), 1u);
  EXPECT_EQ(running.sink->calls()[0].table, "zorv.drift.observations");
  const std::vector<std::string> rows = sent_rows(*running.sink);
  ASSERT_EQ(rows.size(), 2u);
  const Json first = Json::parse(rows[0]);
  const Json second = Json::parse(rows[1]);
  EXPECT_EQ(first["series"], "latency");
  EXPECT_EQ(first["num_value"], 12.0);
  EXPECT_EQ(first["card_uid"], "card-uid");
  EXPECT_EQ(first["run_id"], "run-1");
  EXPECT_TRUE(first["session_id"].is_null());
  EXPECT_EQ(second["str_value"], "false");
  EXPECT_EQ(first["record_id"], second["record_id"]);
  EXPECT_EQ(first["created_at"], second["created_at"]);
}

TEST(DriftObservation, InputErrorsComeBeforeTheWritersPhaseAndNothingIsEnqueued) {
  const client::VelkState idle{nullptr, std::make_shared<client::GandrelPhaseCell>(),
                               std::make_shared<client::PlatformClientCell>()};
  EXPECT_EQ(code_of([&] { observe_drift(idle, "c", "r", "{}", std::nullopt); }), "VELK_SDK_400_INVALID_OBSERVATION");
  EXPECT_EQ(code_of([&] { observe_drift(idle, "c", "r", R"({"a": 1})", std::nullopt); }),
            "VELK_SDK_400_GANDREL_NOT_STARTED");

  RunningState running;
  EXPECT_EQ(code_of([&] { observe_drift(running.state, "c", "r", R"({"a": 1, "b": null})", std::nullopt); }),
            "VELK_SDK_400_INVALID_OBSERVATION");
  runtime::block_on(runtime::shared_runtime(), shutdown_state_gandrel(running.state));
  EXPECT_EQ(code_of([&] { observe_drift(running.state, "c", "r", R"({"a": 1})", std::nullopt); }),
            "VELK_SDK_409_GANDREL_CLOSED");
  EXPECT_EQ(running.sink->call_count(), 0u);
}

TEST(DriftObservation, SessionIdsOfEveryStandardFormAndTheirRefusal) {
  EXPECT_EQ(parse_session_id("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")->hyphenated(),
            "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_EQ(parse_session_id("urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8")->hyphenated(),
            "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_FALSE(parse_session_id(std::nullopt).has_value());
  try {
    parse_session_id("abc");
    FAIL() << "parsed";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_400_VALIDATION");
    EXPECT_EQ(error.message().rfind("session_id is not a UUID: ", 0), 0u);
    EXPECT_EQ(error.details().dump(), R"({"field":"session_id"})");
  }
}

}  // namespace
}  // namespace velk::gandrel::observe::drift_observation_tests
