// Starting a state's writer against the platform and the ingest service:
// both fixed tables fetched once and checked, and every failure leaving the
// state free for another start.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/observe/fixed_tables.hpp"
#include "gandrel/observe/telemetry_lifecycle.hpp"
#include "spec/error/velk_error.hpp"
#include "support/fake_server.hpp"

namespace velk::gandrel::observe::state_start_tests {
namespace {

using velk::testing::FakeServer;

constexpr const char* kEvalRoute = "GET /v1/gandrel/tables/zorv.eval/observations";
constexpr const char* kDriftRoute = "GET /v1/gandrel/tables/zorv.drift/observations";

class StateStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new FakeServer(FakeServer::Options{.dialect = "platform_auth+gandrel_tables+observation_tables"});
    peer_ = new FakeServer(FakeServer::Options{.program = "gandrel_peer.py", .plain = true});
  }
  static void TearDownTestSuite() {
    delete peer_;
    delete platform_;
  }
  void SetUp() override {
    peer_->reset();
    platform_->reset();
  }

  static client::VelkState state() {
    client::ClientConfig config =
        client::resolve_client_config(client::EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {},
                                      platform_->url(""), "http://127.0.0.1:" + std::to_string(peer_->port()));
    config.grpc_config.timeout_ms = 2'000;
    config.grpc_config.max_retries = 0;
    client::VelkState state{nullptr, std::make_shared<client::GandrelPhaseCell>(),
                            std::make_shared<client::PlatformClientCell>()};
    state.client->set_once(client::build_client(std::move(config), net::HttpClientOptions{platform_->ca_file()}));
    return state;
  }

  // The code of the error start throws, or "ok".
  static std::string start(const client::VelkState& state, std::optional<std::uint64_t> budget = std::nullopt) {
    try {
      runtime::block_on(runtime::shared_runtime(),
                        start_state_gandrel(state, std::nullopt, state_writer_settings(budget)));
    } catch (const spec::CatalogueFailure& failure) {
      last_error_ = std::make_shared<spec::VelkError>(failure.to_velk_error());
      return std::string(spec::error_code_str(*last_error_));
    }
    return "ok";
  }

  static std::size_t requests_to(const std::string& target) {
    std::size_t count = 0;
    for (const Json& request : platform_->requests()) count += request.at("target") == target ? 1 : 0;
    return count;
  }

  // A stored description whose user columns are `fields`.
  static Json description_reply(const Json& fields) {
    const Json entry = {{"namespace", "zorv.eval"},
                        {"name", "observations"},
                        {"table_uid", "tbl-9"},
                        {"status", "Active"},
                        {"fingerprint", "fp-9"},
                        {"registered_at", "2026-02-03T04:05:06Z"},
                        {"updated_at", "2026-02-03T04:05:06Z"}};
    const Json layout = {
        {"partition_granularity", "hour"}, {"sort_keys", Json::array()}, {"bloom_columns", Json::array()}};
    const Json body = {
        {"entry", entry}, {"user_fields", fields}, {"correlation_fields", Json::array()}, {"physical_layout", layout}};
    return Json::array({{{"status", 200},
                         {"headers", Json::array({Json::array({"content-type", "application/json"})})},
                         {"body", body.dump()}}});
  }

  static FakeServer* platform_;
  static FakeServer* peer_;
  static std::shared_ptr<spec::VelkError> last_error_;
};

FakeServer* StateStartTest::platform_ = nullptr;
FakeServer* StateStartTest::peer_ = nullptr;
std::shared_ptr<spec::VelkError> StateStartTest::last_error_;

TEST_F(StateStartTest, StartPublishesTheWriterWithBothFixedTablesFetchedOnce) {
  const client::VelkState started = state();
  ASSERT_EQ(start(started), "ok");
  const auto running = client::require_started_gandrel(*started.phase);
  EXPECT_EQ(running->drift_table.name, "zorv.drift.observations");
  EXPECT_EQ(running->drift_table.user_columns.size(), 6u);
  EXPECT_EQ(running->eval_table.user_columns.size(), 7u);
  EXPECT_EQ(start(started), "VELK_SDK_409_GANDREL_ALREADY_STARTED");
  EXPECT_EQ(requests_to("/v1/gandrel/tables/zorv.drift/observations"), 1u);
  EXPECT_EQ(requests_to("/v1/gandrel/tables/zorv.eval/observations"), 1u);
  runtime::block_on(runtime::shared_runtime(), shutdown_state_gandrel(started));
  EXPECT_EQ(start(started), "VELK_SDK_409_GANDREL_CLOSED");
}

TEST_F(StateStartTest, AnIncompatibleEvalTableLeavesTheStateFreeForAnotherStart) {
  const client::VelkState retried = state();
  platform_->script(kEvalRoute, description_reply(Json::parse(R"([{"name": "score", "data_type": "Float64"}])")));
  EXPECT_EQ(start(retried), "VELK_SDK_400_INVALID_OBSERVATION");
  EXPECT_EQ(last_error_->details()["table"], "zorv.eval.observations");
  EXPECT_EQ(last_error_->details()["described"], Json::parse(R"(["score: Float64 null"])"));
  EXPECT_EQ(last_error_->details()["expected"].size(), 7u);
  EXPECT_EQ(start(retried), "ok");
  EXPECT_EQ(requests_to("/v1/gandrel/tables/zorv.eval/observations"), 2u);
}

TEST_F(StateStartTest, AMissingDriftTableIsTheServersErrorAndTheEvalTableIsNotAsked) {
  const client::VelkState missing = state();
  const Json problem = {{"type", "https://velk.dev/problems/VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"},
                        {"title", "gandrel table not found"},
                        {"status", 404},
                        {"detail", "gandrel table not found"},
                        {"code", "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"},
                        {"details", {{"variant", "table_not_found"}, {"data", {{"table", "zorv.drift.observations"}}}}},
                        {"remediation", ""}};
  platform_->script(kDriftRoute,
                    Json::array({{{"status", 404},
                                  {"headers", Json::array({Json::array({"content-type", "application/problem+json"})})},
                                  {"body", problem.dump()}}}));
  EXPECT_EQ(start(missing), "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND");
  EXPECT_EQ(requests_to("/v1/gandrel/tables/zorv.eval/observations"), 0u);
  EXPECT_EQ(start(missing), "ok");
}

TEST_F(StateStartTest, ABudgetBelowTwoMessagesIsRefusedBeforeAnyRequest) {
  const client::VelkState small = state();
  EXPECT_EQ(start(small, 8388607), "VELK_CLIENT_400_CONFIG_INVALID");
  EXPECT_TRUE(platform_->requests().empty());
  EXPECT_EQ(start(small, 8388608), "ok");
}

}  // namespace
}  // namespace velk::gandrel::observe::state_start_tests
