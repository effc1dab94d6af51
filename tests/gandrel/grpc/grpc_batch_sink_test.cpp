// The gRPC sink against a grpcio stand-in of the ingest service and the
// platform's token endpoint, each a process of its own.

#include "gandrel/grpc/grpc_batch_sink.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/trace_scope.hpp"
#include "base/text/hex.hpp"
#include "client/config/client_config.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/staging/ipc_stream_message.hpp"
#include "support/fake_server.hpp"

namespace velk::gandrel {
namespace {

using namespace std::chrono_literals;
using ingest::SendOutcome;
using velk::testing::FakeServer;

std::shared_ptr<const std::string> ipc_payload(const std::vector<std::string>& rows) {
  using namespace ingest::row_batch_fixture;  // NOLINT
  const std::vector<ArrowField> fields = {scalar("s", ArrowTypeId::Utf8), scalar("n", ArrowTypeId::Int64)};
  auto built = ingest::build_struct_columns(fields, "", row_cells(rows));
  auto batch = ingest::assemble_record_batch(std::move(std::get<ingest::StructColumns>(built).columns), fields,
                                             static_cast<std::int64_t>(rows.size()));
  return std::make_shared<const std::string>(
      ingest::encode_ipc_stream_message(std::get<ingest::RecordBatch>(batch), 1 << 20));
}

std::shared_ptr<const ingest::CorrelationContext> context(std::string trace_id, std::string span_id, std::uint8_t flags,
                                                          std::string trace_state) {
  return std::make_shared<const ingest::CorrelationContext>(
      ingest::CorrelationContext{std::move(trace_id), std::move(span_id), std::move(trace_state), flags, nullptr});
}

ingest::SealedMessage message_of(std::vector<std::string> rows) {
  ingest::SealedMessage message;
  message.table = "ops.events";
  message.payload = ipc_payload(rows);
  message.batch_id = id::Uuid::new_v7();
  message.rows = rows.size();
  return message;
}

std::string id_hex(const id::Uuid& id) { return text::to_hex_lower(id.bytes()); }

// The error a failed outcome carries, and whether it may be sent again.
struct Failed {
  spec::VelkError error;
  bool retryable;
};

Failed failed(const SendOutcome& outcome) {
  if (const auto* retryable = std::get_if<ingest::send_outcome::Retryable>(&outcome)) {
    return Failed{retryable->error.to_velk_error(), true};
  }
  if (const auto* terminal = std::get_if<ingest::send_outcome::Terminal>(&outcome)) {
    return Failed{terminal->error.to_velk_error(), false};
  }
  ADD_FAILURE() << "the send did not fail";
  return Failed{spec::VelkError(spec::VelkErrorKind::Internal, "acknowledged"), false};
}

std::string metadata_value(const Json& request, std::string_view name) {
  std::string found = "<absent>";
  for (const Json& pair : request.at("metadata")) {
    if (pair[0] == name) found = pair[1].get<std::string>();
  }
  return found;
}

Json replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

class GrpcBatchSinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auth_ = new FakeServer(FakeServer::Options{.dialect = "platform_auth"});
    peer_ = new FakeServer(FakeServer::Options{.program = "gandrel_peer.py"});
  }
  static void TearDownTestSuite() {
    delete peer_;
    delete auth_;
  }
  void SetUp() override {
    peer_->reset();
    auth_->reset();
  }

  // A sink of a client authenticated by an API key, over a TLS channel
  // whose calls time out after `call_timeout`.
  static std::unique_ptr<GrpcBatchSink> sink(std::uint32_t max_retries,
                                             std::chrono::milliseconds call_timeout = 5'000ms,
                                             std::map<std::string, std::string> credential = {
                                                 {"VELK_API_KEY", "velk_ak_test"}}) {
    const std::string grpc_url = "https://127.0.0.1:" + std::to_string(peer_->port());
    client::ClientConfig config =
        client::resolve_client_config(client::EnvSource::fixed(std::move(credential)), {}, auth_->url(""), grpc_url);
    config.grpc_config.timeout_ms = static_cast<std::uint64_t>(call_timeout.count());
    const client::VelkClient client = client::build_client(std::move(config), net::HttpClientOptions{auth_->ca_file()});
    client::PlatformGrpcChannel channel = runtime::block_on(
        runtime::shared_runtime(),
        client::connect_grpc_channel(client.grpc_config(), client.shared_token_state(), peer_->ca_file()));
    return std::make_unique<GrpcBatchSink>(std::move(channel), client, max_retries);
  }

  static SendOutcome send(GrpcBatchSink& sink, const ingest::SealedMessage& message) {
    return runtime::block_on(runtime::shared_runtime(), sink.send(message));
  }

  static Json calls() { return peer_->requests(); }
  static std::size_t token_requests() {
    std::size_t count = 0;
    for (const Json& request : auth_->requests()) count += request.at("target") == "/auth/token" ? 1 : 0;
    return count;
  }

  static FakeServer* auth_;
  static FakeServer* peer_;
};

FakeServer* GrpcBatchSinkTest::auth_ = nullptr;
FakeServer* GrpcBatchSinkTest::peer_ = nullptr;

TEST_F(GrpcBatchSinkTest, AnAcknowledgedBatchCarriesItsRowsLinksAndMetadata) {
  const auto sender = sink(3);
  ingest::SealedMessage message = message_of({R"({"s": "a", "n": 1})", R"({"s": "b", "n": 2})"});
  message.rows = 7;  // handed back as it is
  message.contexts = {context("0af7651916cd43dd8448eb211c80319c", "00F0aB12ab34cd56", 1, "vendor=x"),
                      context("0af7651916cd43dd8448eb211c80319c", "abc", 0, ""), context("", "", 0, "")};
  runtime::SpanContext span;
  span.trace_id[15] = 1;
  span.span_id[7] = 2;
  span.trace_flags = 1;
  const runtime::TraceScope scope(runtime::make_trace_context(span));
  const SendOutcome outcome = send(*sender, message);

  const auto* acked = std::get_if<ingest::send_outcome::Acked>(&outcome);
  ASSERT_NE(acked, nullptr) << failed(outcome).error.text();
  EXPECT_EQ(acked->batch_id, message.batch_id);
  EXPECT_EQ(acked->rows, 7u);
  const Json received = calls();
  ASSERT_EQ(received.size(), 1u);
  const Json& call = received[0];
  EXPECT_EQ(call.at("table"), "ops.events");
  EXPECT_EQ(call.at("batch_id"), id_hex(message.batch_id));
  EXPECT_EQ(call.at("rows"), Json::parse(R"([{"s": "a", "n": 1}, {"s": "b", "n": 2}])"));
  // The odd-length span id is left out; empty ids stay as empty bytes.
  EXPECT_EQ(call.at("links"), Json::parse(R"([
      {"trace_id": "0af7651916cd43dd8448eb211c80319c", "span_id": "00f0ab12ab34cd56", "flags": 1,
       "trace_state": "vendor=x"},
      {"trace_id": "", "span_id": "", "flags": 0, "trace_state": ""}])"));
  EXPECT_TRUE(metadata_value(call, "x-velk-access-token").starts_with("Bearer issued-"));
  EXPECT_EQ(metadata_value(call, "velk-request-id").size(), 36u);
  EXPECT_EQ(metadata_value(call, "traceparent"), "00-00000000000000000000000000000001-0000000000000002-01");
  EXPECT_EQ(metadata_value(call, "tracestate"), "<absent>");
}

TEST_F(GrpcBatchSinkTest, OutsideATraceNoTraceContextIsSent) {
  const auto sender = sink(0);
  ASSERT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, message_of({R"({"n": 1})"}))));
  EXPECT_EQ(metadata_value(calls()[0], "traceparent"), "<absent>");
}

TEST_F(GrpcBatchSinkTest, AMessageWithoutATableOrAVersion7IdIsRefusedBeforeAnyCall) {
  const auto sender = sink(3);
  ingest::SealedMessage no_table = message_of({R"({"n": 1})"});
  no_table.table = "";
  id::Uuid::Bytes v4 = id::Uuid::new_v7().bytes();
  v4[6] = static_cast<std::uint8_t>((v4[6] & 0x0F) | 0x40);
  no_table.batch_id = id::Uuid(v4);  // both wrong: the table is named
  Failed refusal = failed(send(*sender, no_table));
  EXPECT_FALSE(refusal.retryable);
  EXPECT_EQ(refusal.error.text(), "[VELK_SPEC_400_VALIDATION] gandrel batch table must not be empty");
  EXPECT_EQ(refusal.error.details(), Json::parse(R"({"field": "table"})"));

  ingest::SealedMessage bad_id = message_of({R"({"n": 1})"});
  bad_id.batch_id = id::Uuid(v4);
  refusal = failed(send(*sender, bad_id));
  EXPECT_FALSE(refusal.retryable);
  EXPECT_EQ(refusal.error.message(), "gandrel batch_id must be UUIDv7");
  EXPECT_EQ(refusal.error.details(), Json::parse(R"({"field": "velk_batch_id"})"));

  // Version 7 with a variant nibble outside RFC 9562 is still accepted.
  ingest::SealedMessage odd_variant = message_of({R"({"n": 1})"});
  id::Uuid::Bytes bytes = odd_variant.batch_id.bytes();
  bytes[8] = static_cast<std::uint8_t>(bytes[8] & 0x3F);
  odd_variant.batch_id = id::Uuid(bytes);
  EXPECT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, odd_variant)));
  EXPECT_EQ(calls().size(), 1u) << "the refused messages made no call";
}

TEST_F(GrpcBatchSinkTest, EachRefusalOfTheServiceBecomesItsError) {
  struct Case {
    std::string name;
    Json reply;
    std::string code;
    std::string message;  // of a coded error; empty to skip
    bool retryable;
  };
  // Problem bodies as the platform writes them: the service's error in the
  // details, tagged by its variant.
  const Json busy = Json::parse(R"({"code": "VELK_ZORV_429_INGEST_BUSY", "detail": "busy",
                                    "details": {"variant": "ingest_busy", "data": {"table": "ops.events"}}})");
  const Json not_found = Json::parse(R"({"code": "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "detail": "x",
                                         "details": {"variant": "table_not_found", "data": {"table": "ops.events"}}})");
  const std::string info_url = "type.googleapis.com/google.rpc.ErrorInfo";
  const Case cases[] = {
      {"busy over unavailable",
       {{"status", "UNAVAILABLE"}, {"velk_error", busy}},
       "VELK_ZORV_429_INGEST_BUSY",
       "",
       true},
      {"unavailable drops the service's error",
       {{"status", "UNAVAILABLE"}, {"velk_error", not_found}},
       "VELK_SERVER_503_SERVICE_UNAVAILABLE",
       "gandrel ingest transport unavailable before batch ACK",
       true},
      {"cancelled", {{"status", "CANCELLED"}}, "VELK_SERVER_503_SERVICE_UNAVAILABLE", "", true},
      {"unknown", {{"status", "UNKNOWN"}}, "VELK_SERVER_503_SERVICE_UNAVAILABLE", "", true},
      {"deadline", {{"status", "DEADLINE_EXCEEDED"}}, "VELK_SERVER_503_SERVICE_UNAVAILABLE", "", true},
      {"service error",
       {{"status", "NOT_FOUND"}, {"velk_error", not_found}},
       "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND",
       "",
       false},
      {"error info when velk-error-bin is not JSON",
       {{"status", "INVALID_ARGUMENT"},
        {"message", "bad table"},
        {"velk_error_text", "not json"},
        {"details", Json::array({{{"type_url", info_url},
                                  {"reason", "VELK_SPEC_400_VALIDATION"},
                                  {"domain", "gandrel"},
                                  {"metadata", {{"field", "table"}}}}})}},
       "VELK_SPEC_400_VALIDATION",
       "bad table",
       false},
      {"busy through error info",
       {{"status", "RESOURCE_EXHAUSTED"},
        {"details", Json::array({{{"type_url", info_url},
                                  {"reason", "VELK_ZORV_429_INGEST_BUSY"},
                                  {"metadata", {{"table", "ops.events"}}}}})}},
       "VELK_SPEC_502_UPSTREAM_FAILURE",  // text members cannot hold the service's error
       "",
       true},
      {"internal without trailers",
       {{"status", "INTERNAL"}, {"message", "boom"}},
       "VELK_SPEC_500_INTERNAL",
       "boom",
       false},
      {"permission denied without trailers",
       {{"status", "PERMISSION_DENIED"}, {"message", "no"}},
       "VELK_SPEC_500_INTERNAL",
       "no",
       false},
  };
  const auto sender = sink(0);
  for (const Case& c : cases) {
    peer_->script("InsertBatch", replies({c.reply}));
    const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
    EXPECT_EQ(spec::error_code_str(result.error), c.code) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(result.error.message(), c.message) << c.name;
    }
    // With no retries left, a retryable failure ends Indeterminate (the
    // queue's Retryable) and any other Rejected (Terminal).
    EXPECT_EQ(result.retryable, c.retryable) << c.name;
  }
}

TEST_F(GrpcBatchSinkTest, TransportFailuresAreRetriedWithBackoffUntilAcknowledged) {
  const auto sender = sink(3);
  peer_->script("InsertBatch", replies({{{"status", "UNAVAILABLE"}}, {{"status", "UNAVAILABLE"}}}));
  const auto start = std::chrono::steady_clock::now();
  const ingest::SealedMessage message = message_of({R"({"n": 1})"});
  EXPECT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, message)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1'100ms) << "100 ms then 1000 ms apart";
  const Json received = calls();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_NE(metadata_value(received[0], "velk-request-id"), metadata_value(received[1], "velk-request-id"))
      << "each attempt has its own request id";
  EXPECT_EQ(received[2].at("batch_id"), id_hex(message.batch_id));
}

TEST_F(GrpcBatchSinkTest, WhenTheRetriesRunOutTheSendIsIndeterminate) {
  const auto sender = sink(1);
  peer_->script("InsertBatch", replies({{{"status", "UNAVAILABLE"}}, {{"status", "UNAVAILABLE"}}}));
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_TRUE(result.retryable);
  EXPECT_EQ(result.error.details(), Json::parse(R"({"stage": "unary ingest transport failed before ACK"})"));
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(GrpcBatchSinkTest, ARefusalAfterARetryIsIndeterminate) {
  const auto sender = sink(3);
  peer_->script("InsertBatch", replies({{{"status", "UNAVAILABLE"}}, {{"status", "INVALID_ARGUMENT"}}}));
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_TRUE(result.retryable) << "an earlier attempt may have been applied";
  EXPECT_EQ(spec::error_code_str(result.error), "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(GrpcBatchSinkTest, AnUnauthenticatedRefusalRefreshesTheTokenOnce) {
  const auto sender = sink(3);
  peer_->script("InsertBatch", replies({{{"status", "UNAUTHENTICATED"}}}));
  EXPECT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, message_of({R"({"n": 1})"}))));
  Json received = calls();
  ASSERT_EQ(received.size(), 2u);
  const std::string first = metadata_value(received[0], "x-velk-access-token");
  EXPECT_TRUE(first.starts_with("Bearer issued-")) << first;
  EXPECT_NE(metadata_value(received[1], "x-velk-access-token"), first) << "the resend carries the new token";
  EXPECT_EQ(token_requests(), 2u);

  peer_->reset();
  peer_->script("InsertBatch", replies({{{"status", "UNAUTHENTICATED"}, {"message", "who"}},
                                        {{"status", "UNAUTHENTICATED"}, {"message", "who"}}}));
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_FALSE(result.retryable) << "Rejected: no backoff retry happened";
  EXPECT_EQ(result.error.text(), "[VELK_SPEC_500_INTERNAL] who");
  EXPECT_EQ(calls().size(), 2u) << "one refresh, one resend";
}

TEST_F(GrpcBatchSinkTest, ATokenThatCannotBeMetadataIsRefusedWithoutShowingIt) {
  const auto sender = sink(3, 5'000ms, std::map<std::string, std::string>{{"VELK_ACCESS_TOKEN", "secret-part\nrest"}});
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_FALSE(result.retryable);
  EXPECT_EQ(result.error.text(),
            "[VELK_SPEC_500_INTERNAL] gandrel access token cannot be represented as gRPC metadata");
  EXPECT_EQ(result.error.text().find("secret-part"), std::string::npos);
  EXPECT_EQ(spec::velk_error_to_json(result.error).dump().find("secret-part"), std::string::npos);
  EXPECT_TRUE(calls().empty()) << "no call was made";
}

TEST_F(GrpcBatchSinkTest, AnAcknowledgementOfAnotherBatchIsRefused) {
  const auto sender = sink(3);
  const ingest::SealedMessage message = message_of({R"({"n": 1})"});
  std::string other = id_hex(message.batch_id);
  other.back() = other.back() == '0' ? '1' : '0';
  struct Case {
    Json reply;
    std::string actual;
  };
  const Case cases[] = {
      {{{"ack_batch_id_hex", other}}, other},
      {{{"reply_hex", ""}}, ""},
      {{{"reply_hex", "1a0100"}}, ""},  // only an unknown field
  };
  for (const Case& c : cases) {
    peer_->reset();
    peer_->script("InsertBatch", replies({c.reply}));
    const Failed result = failed(send(*sender, message));
    EXPECT_FALSE(result.retryable) << c.reply;
    EXPECT_EQ(result.error.text(), "[VELK_SPEC_500_INTERNAL] gandrel ACK does not match the submitted batch");
    EXPECT_EQ(result.error.details(),
              Json({{"expected_batch_id", id_hex(message.batch_id)}, {"actual_batch_id", c.actual}}));
    EXPECT_EQ(calls().size(), 1u) << "not retried";
  }
}

TEST_F(GrpcBatchSinkTest, AnUndecodableReplyIsAnInternalError) {
  const auto sender = sink(3);
  peer_->script("InsertBatch", replies({{{"reply_hex", "0801"}}}));  // field 1 as a varint
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_FALSE(result.retryable);
  EXPECT_EQ(spec::error_code_str(result.error), "VELK_SPEC_500_INTERNAL");
  EXPECT_TRUE(
      result.error.message().starts_with("failed to decode Protobuf message: InsertBatchResponse.velk_batch_id: "))
      << result.error.message();
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(GrpcBatchSinkTest, AStalledServiceTimesTheAttemptOut) {
  const auto sender = sink(0, 300ms);
  peer_->script("InsertBatch", replies({{{"delay", 3}}}));
  const auto start = std::chrono::steady_clock::now();
  const Failed result = failed(send(*sender, message_of({R"({"n": 1})"})));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2'500ms);
  EXPECT_TRUE(result.retryable);
  EXPECT_EQ(result.error.details(), Json::parse(R"({"stage": "unary ingest transport failed before ACK"})"));
}

TEST_F(GrpcBatchSinkTest, ARepeatedBatchIsAcknowledgedAgainAndKeptOnce) {
  const auto sender = sink(0);
  const ingest::SealedMessage message = message_of({R"({"n": 1})"});
  EXPECT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, message)));
  EXPECT_TRUE(std::holds_alternative<ingest::send_outcome::Acked>(send(*sender, message)));
  const Json received = calls();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FALSE(received[0].at("repeat").get<bool>());
  EXPECT_TRUE(received[1].at("repeat").get<bool>());
}

TEST_F(GrpcBatchSinkTest, TheBudgetCoversEveryAttemptBackoffAndTokenRequest) {
  const auto sender = sink(3, 20'000ms);
  // 6.1 s of backoff, 5 attempts of 20 s, twice the client's 30 s.
  EXPECT_EQ(sender->budget(), 6'100ms + 100'000ms + 60'000ms);
}

}  // namespace
}  // namespace velk::gandrel
