#include "ingest/queue/queue_error.hpp"

#include <gtest/gtest.h>

#include "ingest/queue/variant_refusal.hpp"
#include "ingest/variant/json_to_variant.hpp"

namespace velk::ingest {
namespace {

TEST(QueueError, EachKindHasItsTextAndCatalogueError) {
  struct Case {
    QueueError error;
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {QueueError::closed_to_admission(), "queue full: the producer is closed to admission",
       "VELK_CLIENT_429_QUEUE_FULL"},
      {QueueError::backpressure(), "queue backpressure: handle-wide bounded envelope is saturated",
       "VELK_CLIENT_429_QUEUE_FULL"},
      {QueueError::flush_timeout(), "flush timed out before the drain deadline", "VELK_CLIENT_504_FLUSH_TIMEOUT"},
      {QueueError::payload_too_large(),
       "payload too large: a row exceeds max_message_bytes or a record exceeds the client byte budget",
       "VELK_CLIENT_413_PAYLOAD_TOO_LARGE"},
      {QueueError::schema_parse("bad type"), "schema parse: bad type", "VELK_ZORV_400_SCHEMA_PARSE"},
      {QueueError::reserved_column("run_id"), "reserved column: run_id", "VELK_ZORV_400_GANDREL_RESERVED_COLUMN"},
      {QueueError::sink(spec::VelkError(spec::VelkErrorKind::ClientTransportDown, "down")),
       "sink error: [VELK_CLIENT_503_TRANSPORT_DOWN] down", "VELK_CLIENT_503_TRANSPORT_DOWN"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.error.what(), c.text);
    EXPECT_EQ(spec::error_code_str(c.error.to_velk_error()), c.code) << c.text;
  }
  EXPECT_EQ(QueueError::schema_parse("bad type").to_velk_error().text(), "schema parse failed: bad type");
}

TEST(QueueError, RefusedVariantCellsNameTheColumnRowAndPlace) {
  const auto refusal = [](std::string_view cell) {
    const auto encoded = encode_json_as_variant(cell);
    const QueueError error =
        QueueError::contract_refused(build_variant_refusal(std::get<VariantIssue>(encoded), "attrs.open", 4));
    EXPECT_EQ(error.to_velk_error().text(), std::string(error.what()).substr(26));
    return std::string(error.what());
  };
  EXPECT_EQ(refusal(R"({"a": "\ud800"})"),
            "gandrel contract refused: invalid Variant JSON in field attrs.open row 4 at /a");
  EXPECT_EQ(refusal("[1e999]"),
            "gandrel contract refused: Variant double value out of range in field attrs.open row 4 at /0");
  EXPECT_EQ(refusal(std::string(65, '[') + std::string(65, ']')).substr(0, 99),
            "gandrel contract refused: Variant value in field attrs.open row 4 nests 65 levels, limit 64 at /0/0");
  EXPECT_EQ(refusal("\"" + std::string(kMaxVariantBytes, 'x') + "\""),
            "gandrel contract refused: Variant value in field attrs.open row 4 encodes 8388616 bytes, limit 8388608");
}

}  // namespace
}  // namespace velk::ingest
