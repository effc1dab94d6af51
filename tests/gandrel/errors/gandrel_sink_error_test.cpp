// The platform error each failure of the gandrel client is shown as.

#include "gandrel/errors/gandrel_sink_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::gandrel {
namespace {

using E = GandrelSinkError;
using spec::GandrelError;
using spec::GandrelErrorKind;
using spec::VelkError;
using spec::VelkErrorKind;

spec::VelkProblem problem(std::string code, std::string detail, Json details) {
  spec::VelkProblem document;
  document.code = std::move(code);
  document.detail = std::move(detail);
  document.details = std::move(details);
  return document;
}

TEST(SinkErrorToVelkError, EachKindHasItsCodeMessageAndDetails) {
  struct Case {
    std::string name;
    E error;
    std::string code;
    std::string text;
    Json details;  // null: not compared
  };
  const VelkError not_found(GandrelError(GandrelErrorKind::TableNotFound, {std::string("ops.events")}));
  const VelkError busy(GandrelError(GandrelErrorKind::IngestBusy, {std::string("ops.events")}));
  const Case cases[] = {
      {"a platform error is kept", E(E::Velk{not_found}), "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND",
       "gandrel table not found: ops.events", nullptr},
      {"a protocol text is dropped", E(E::StreamProtocol{"query stream row count overflow"}),
       "VELK_ZORV_502_QUERY_STREAM_PROTOCOL", "query stream protocol violation", nullptr},
      {"content is a protocol violation", E(E::StreamContent{"batch schema differs"}),
       "VELK_ZORV_502_QUERY_STREAM_PROTOCOL", "query stream protocol violation", nullptr},
      {"incomplete", E(E::StreamIncomplete{}), "VELK_ZORV_502_QUERY_STREAM_INCOMPLETE", "", nullptr},
      {"a failed query by its problem",
       E(E::QueryFailed{problem("VELK_ZORV_400_QUERY_INVALID_SQL", "near SELEC",
                                Json::parse(R"({"variant": "query_invalid_sql", "data": {"detail": "near SELEC"}})"))}),
       "VELK_ZORV_400_QUERY_INVALID_SQL", "invalid or unsupported query SQL: near SELEC", nullptr},
      {"a failed query without a problem", E(E::QueryFailed{}), "VELK_ZORV_500_QUERY_EXECUTION_FAILED", "", nullptr},
      {"a problem code the catalogue does not know",
       E(E::QueryFailed{problem("VELK_ZORV_409_NOT_A_CODE", "odd", Json::object())}), "VELK_SPEC_502_UPSTREAM_FAILURE",
       "[VELK_SPEC_502_UPSTREAM_FAILURE] server error: odd", nullptr},
      {"too large", E(E::ResultTooLarge{}), "VELK_ZORV_413_QUERY_RESULT_TOO_LARGE", "", nullptr},
      {"no active table", E(E::NoActiveTable{}), "VELK_ZORV_412_NO_ACTIVE_TABLE", "", nullptr},
      {"closed to admission", E(E::Queue{ingest::QueueError::closed_to_admission()}), "VELK_CLIENT_429_QUEUE_FULL",
       "[VELK_CLIENT_429_QUEUE_FULL] queue full: the producer is closed to admission", Json::object()},
      {"backpressure", E(E::Queue{ingest::QueueError::backpressure()}), "VELK_CLIENT_429_QUEUE_FULL",
       "[VELK_CLIENT_429_QUEUE_FULL] queue backpressure: handle-wide bounded envelope is saturated", Json::object()},
      {"flush time-out", E(E::Queue{ingest::QueueError::flush_timeout()}), "VELK_CLIENT_504_FLUSH_TIMEOUT",
       "[VELK_CLIENT_504_FLUSH_TIMEOUT] flush timed out before the drain deadline", Json::object()},
      {"payload too large", E(E::Queue{ingest::QueueError::payload_too_large()}), "VELK_CLIENT_413_PAYLOAD_TOO_LARGE",
       "[VELK_CLIENT_413_PAYLOAD_TOO_LARGE] payload too large: a row exceeds max_message_bytes or a record exceeds the "
       "client byte budget",
       Json::object()},
      {"invalid configuration", E(E::Queue{ingest::QueueError::invalid_config("max_in_flight", "must be positive")}),
       "VELK_CLIENT_400_CONFIG_INVALID",
       "[VELK_CLIENT_400_CONFIG_INVALID] queue configuration invalid: max_in_flight: must be positive",
       Json::parse(R"({"field": "max_in_flight", "reason": "must be positive"})")},
      {"a reserved column keeps its whole sentence",
       E(E::Queue{ingest::QueueError::reserved_column("column `velk_ts` is server-owned and must not be declared")}),
       "VELK_ZORV_400_GANDREL_RESERVED_COLUMN",
       "reserved system column: column `velk_ts` is server-owned and must not be declared", nullptr},
      {"schema parse", E(E::Queue{ingest::QueueError::schema_parse("bad")}), "VELK_ZORV_400_SCHEMA_PARSE",
       "schema parse failed: bad", nullptr},
      {"a refused contract",
       E(E::Queue{ingest::QueueError::contract_refused(
           GandrelError(GandrelErrorKind::FingerprintMismatch, {std::string("ops.events")}))}),
       "VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH", "schema fingerprint mismatch for table: ops.events", nullptr},
      {"a sink error is kept", E(E::Queue{ingest::QueueError::sink(busy)}), "VELK_ZORV_429_INGEST_BUSY",
       "ingest writer busy: ops.events", nullptr},
      {"a row that does not map", E(E::RowDeserialization{"span row 3: missing field `name`"}),
       "VELK_CLIENT_422_ROW_DESERIALIZATION", "[VELK_CLIENT_422_ROW_DESERIALIZATION] span row 3: missing field `name`",
       Json::object()},
      {"a client's transport", E(E::Client{client::ClientError(client::ClientError::Transport{"grpc", "down"})}),
       "VELK_CLIENT_503_TRANSPORT_DOWN", "", Json({{"transport", "grpc"}})},
  };
  for (const Case& c : cases) {
    const VelkError converted = c.error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(converted), c.code) << c.name;
    if (!c.text.empty()) {
      EXPECT_EQ(converted.text(), c.text) << c.name;
    }
    if (!c.details.is_null()) {
      EXPECT_EQ(converted.details(), c.details) << c.name;
    }
    EXPECT_EQ(c.error.to_velk_error(), converted) << c.name << ": converting again gives the same";
  }
}

TEST(SinkErrorToVelkError, AFailedQueryTakesTheProblemsDetailAndDetails) {
  const VelkError converted =
      E(E::QueryFailed{problem("VELK_SPEC_400_VALIDATION", "bad bind", Json({{"field", "params"}}))}).to_velk_error();
  EXPECT_EQ(converted.text(), "[VELK_SPEC_400_VALIDATION] bad bind");
  EXPECT_EQ(converted.details(), Json({{"field", "params"}}));
}

}  // namespace
}  // namespace velk::gandrel
