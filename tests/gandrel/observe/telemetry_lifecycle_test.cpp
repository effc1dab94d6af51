// The phase moves of a state's writer: claims, publication after a
// shutdown, flush and shutdown with their drains, and the merge of the
// provider flush with the native outcome.

#include "gandrel/observe/telemetry_lifecycle.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/observe/provider_flush.hpp"
#include "ingest/producer/scripted_sink.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe::telemetry_lifecycle_tests {
namespace {

using namespace velk::ingest::producer_testing;  // NOLINT

client::VelkState empty_state() {
  return client::VelkState{nullptr, std::make_shared<client::GandrelPhaseCell>(),
                           std::make_shared<client::PlatformClientCell>()};
}

client::VelkClient loopback_client() {
  return client::build_client(client::resolve_client_config(
      client::EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, "http://127.0.0.1:9"));
}

// A running writer over the sink, published on the state.
std::shared_ptr<client::StartedGandrel> start_with(const client::VelkState& state, std::shared_ptr<ScriptedSink> sink,
                                                   std::uint64_t send_timeout_ms = 2000) {
  ingest::IngestQueueConfig config = state_writer_settings(std::nullopt);
  config.flush_timeout_ms = send_timeout_ms;
  auto running = std::make_shared<client::StartedGandrel>(client::StartedGandrel{
      Gandrel::from_parts(loopback_client(), std::move(sink), config), TableDefinition{"zorv.drift.observations", {}},
      TableDefinition{"zorv.eval.observations", {}}});
  StartClaim claim(state.phase);
  claim.publish(running);
  return running;
}

// The code of the VelkError the call throws, or "ok".
std::string code_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const spec::CatalogueFailure& failure) {
    return std::string(spec::error_code_str(failure.to_velk_error()));
  }
  return "ok";
}

void flush(const client::VelkState& state) { runtime::block_on(runtime::shared_runtime(), flush_state_gandrel(state)); }
void shutdown(const client::VelkState& state) {
  runtime::block_on(runtime::shared_runtime(), shutdown_state_gandrel(state));
}
void claim(const client::VelkState& state) { StartClaim claimed(state.phase); }

TEST(TelemetryLifecycle, WriterSettingsTakeTheBudgetOrItsDefault) {
  EXPECT_EQ(state_writer_settings(std::nullopt).client_byte_limit_bytes, 268435456u);
  const ingest::IngestQueueConfig smallest = state_writer_settings(8388608);
  EXPECT_NO_THROW(ingest::validate_queue_config(smallest));
  EXPECT_EQ(code_of([] { ingest::validate_queue_config(state_writer_settings(8388607)); }),
            "VELK_CLIENT_400_CONFIG_INVALID");
  EXPECT_EQ(smallest.max_message_bytes, 4194304u);
  EXPECT_EQ(smallest.max_in_flight, 1u);
  EXPECT_EQ(smallest.linger_ms, 5u);
  EXPECT_EQ(smallest.flush_timeout_ms, 30000u);
}

TEST(TelemetryLifecycle, ShutdownOfANeverStartedStateIsFinal) {
  const client::VelkState state = empty_state();
  EXPECT_EQ(code_of([&] { flush(state); }), "VELK_SDK_400_GANDREL_NOT_STARTED");
  EXPECT_EQ(code_of([&] { shutdown(state); }), "ok");
  EXPECT_EQ(code_of([&] { shutdown(state); }), "ok");
  EXPECT_EQ(code_of([&] { claim(state); }), "VELK_SDK_409_GANDREL_CLOSED");
  EXPECT_EQ(code_of([&] { flush(state); }), "VELK_SDK_409_GANDREL_CLOSED");
}

TEST(TelemetryLifecycle, AClaimRefusesASecondStartAndAnAbandonedClaimFreesTheState) {
  const client::VelkState state = empty_state();
  {
    StartClaim first(state.phase);
    EXPECT_EQ(code_of([&] { claim(state); }), "VELK_SDK_409_GANDREL_ALREADY_STARTED");
    EXPECT_EQ(code_of([&] { flush(state); }), "VELK_SDK_400_GANDREL_NOT_STARTED");
  }
  EXPECT_EQ(code_of([&] { claim(state); }), "ok");
  start_with(state, std::make_shared<ScriptedSink>());
  EXPECT_EQ(code_of([&] { claim(state); }), "VELK_SDK_409_GANDREL_ALREADY_STARTED");
}

TEST(TelemetryLifecycle, AShutdownDuringAStartWinsAndThePublicationIsRefused) {
  const client::VelkState state = empty_state();
  StartClaim starting(state.phase);
  shutdown(state);
  auto writer = std::make_shared<client::StartedGandrel>();
  EXPECT_EQ(code_of([&] { starting.publish(writer); }), "VELK_SDK_409_GANDREL_CLOSED");
  EXPECT_EQ(code_of([&] { flush(state); }), "VELK_SDK_409_GANDREL_CLOSED");
  EXPECT_EQ(writer.use_count(), 1);
}

TEST(TelemetryLifecycle, FlushDrainsTheRowsAndShutdownEndsTheWriter) {
  const client::VelkState state = empty_state();
  auto sink = std::make_shared<ScriptedSink>();
  const auto running = start_with(state, sink);
  const std::vector<spec::table::ArrowField> fields{
      spec::table::ArrowField{"n", spec::table::arrow_type(spec::table::ArrowTypeId::Int64), true, false, {}}};
  ingest_producer_for_table(*running->writer->pool(), "a.t", fields, {R"({"n": 1})"}, "card", "run");
  EXPECT_EQ(code_of([&] { flush(state); }), "ok");
  EXPECT_EQ(sink->call_count(), 1u);
  EXPECT_EQ(client::require_started_gandrel(*state.phase), running);
  EXPECT_EQ(code_of([&] { shutdown(state); }), "ok");
  EXPECT_EQ(code_of([&] { flush(state); }), "VELK_SDK_409_GANDREL_CLOSED");
  EXPECT_THROW(ingest_producer_for_table(*running->writer->pool(), "a.t", fields, {R"({"n": 2})"}, "card", "run"),
               spec::CatalogueFailure);
}

TEST(TelemetryLifecycle, AFailedShutdownDrainKeepsTheWriterForARetry) {
  const client::VelkState state = empty_state();
  const auto running = start_with(state, std::make_shared<ScriptedSink>(std::vector<Answer>{}, Answer::Stall), 20);
  const std::vector<spec::table::ArrowField> fields{
      spec::table::ArrowField{"n", spec::table::arrow_type(spec::table::ArrowTypeId::Int64), true, false, {}}};
  ingest_producer_for_table(*running->writer->pool(), "a.t", fields, {R"({"n": 1})"}, "card", "run");
  EXPECT_EQ(code_of([&] { shutdown(state); }), "VELK_CLIENT_504_FLUSH_TIMEOUT");
  EXPECT_EQ(client::require_started_gandrel(*state.phase), running);
}

TEST(TelemetryLifecycle, ProviderFlushFailuresReplaceTheNativeOutcome) {
  const spec::VelkError drain(spec::VelkErrorKind::ClientTransportDown, "down", Json::object({{"k", 1}}));
  EXPECT_FALSE(merge_provider_flush(std::nullopt, std::nullopt).has_value());
  EXPECT_EQ(merge_provider_flush(std::nullopt, drain), drain);

  const auto timeout = merge_provider_flush(ProviderFlushFailure{"force_flush returned false", true}, std::nullopt);
  ASSERT_TRUE(timeout.has_value());
  EXPECT_EQ(spec::error_code_str(*timeout), "VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT");
  EXPECT_EQ(timeout->message(),
            "the managed OpenTelemetry provider did not flush completed spans within its export timeout "
            "(force_flush returned false)");
  EXPECT_EQ(timeout->details().dump(),
            R"({"stage":"opentelemetry","cause":"force_flush returned false","native_code":null})");

  const auto failed = merge_provider_flush(ProviderFlushFailure{"boom", false}, drain);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(spec::error_code_str(*failed), "VELK_SDK_503_TELEMETRY_FLUSH_FAILED");
  EXPECT_EQ(failed->message(), "the managed OpenTelemetry provider failed to flush completed spans (boom)");
  EXPECT_EQ(failed->details().dump(),
            R"({"stage":"opentelemetry","cause":"boom","native_code":"VELK_CLIENT_503_TRANSPORT_DOWN"})");
}

}  // namespace
}  // namespace velk::gandrel::observe::telemetry_lifecycle_tests
