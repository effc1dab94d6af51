#include "gandrel/query/query_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "gandrel/query/query_peer.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

using testing::block;
using testing::query_client;
using testing::query_peer;

class QueryStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { query_peer().reset(); }
};

std::unique_ptr<QueryStream> open(std::string sql, const client::VelkClient& client = query_client()) {
  return block(open_query_stream(client, QueryRequest{std::move(sql), {}, std::nullopt}));
}

// The row counts of every batch until the end of the stream.
std::vector<std::int64_t> drain(QueryStream& stream) {
  std::vector<std::int64_t> rows;
  while (std::optional<ingest::RecordBatch> batch = block(query_stream_next(stream))) rows.push_back(batch->rows());
  return rows;
}

// How draining the stream fails: kind, text and the converted code.
struct StreamFailure {
  QueryStreamFailure::Kind kind;
  std::string text;
  std::string code;
};

StreamFailure drain_failure(QueryStream& stream) {
  try {
    drain(stream);
  } catch (const QueryStreamFailure& failure) {
    return {failure.kind(), failure.what(), std::string(spec::error_code_str(failure.to_velk_error()))};
  }
  ADD_FAILURE() << "the stream ended without failing";
  return {};
}

std::string velk_failure_of(std::string sql, std::string* message = nullptr, Json* details = nullptr) {
  try {
    open(std::move(sql));
  } catch (const spec::VelkError& error) {
    if (message) *message = error.message();
    if (details) *details = error.details();
    return std::string(spec::error_code_str(error));
  }
  return "opened";
}

TEST_F(QueryStreamTest, ReadsAnAnswerBatchByBatchAcrossSmallChunks) {
  std::unique_ptr<QueryStream> stream = open("SELECT id, name, score FROM demo -- rows=10 batches=3 chunk=7");
  EXPECT_EQ(stream->state(), QueryStream::State::Open);
  EXPECT_EQ(id::Uuid::parse(stream->request_id()).version(), 7U);

  std::optional<ingest::RecordBatch> first = block(query_stream_next(*stream));
  ASSERT_TRUE(first);
  ASSERT_NE(stream->schema(), nullptr);
  EXPECT_EQ(stream->schema()->n_children, 3);
  EXPECT_STREQ(stream->schema()->children[1]->name, "name");
  nanoarrow::UniqueArrayView view;
  ASSERT_EQ(ArrowArrayViewInitFromSchema(view.get(), first->schema.get(), nullptr), NANOARROW_OK);
  ASSERT_EQ(ArrowArrayViewSetArray(view.get(), first->array.get(), nullptr), NANOARROW_OK);
  EXPECT_EQ(ArrowArrayViewGetIntUnsafe(view->children[0], 3), 3);
  EXPECT_TRUE(ArrowArrayViewIsNull(view->children[1], 2));
  EXPECT_DOUBLE_EQ(ArrowArrayViewGetDoubleUnsafe(view->children[2], 3), 1.5);

  EXPECT_EQ(drain(*stream), (std::vector<std::int64_t>{4, 2}));
  EXPECT_EQ(stream->state(), QueryStream::State::Completed);
  const ValidatedQueryTerminal& terminal = *stream->retained_terminal();
  EXPECT_EQ(terminal.outcome(), QueryOutcome::Success);
  EXPECT_EQ(terminal.frame.row_count, 10U);
  EXPECT_EQ(query_terminal_json(terminal),
            R"({"outcome":"success","query_class":"interactive","row_count":10,"warnings":[],)"
            R"("source_completion":[{"source":"iceberg","outcome":"complete"},)"
            R"({"source":"hot_sealed","outcome":"complete"},{"source":"live_tail","outcome":"complete"}],)"
            R"("error":null,"arrow_ipc_eos":[255,255,255,255,0,0,0,0]})");
}

TEST_F(QueryStreamTest, CollectsAWholeAnswerAndSendsTheBindValuesTyped) {
  const std::vector<QueryParam> params{std::monostate{}, true, std::int64_t{-42}, 0.1, std::string("it's \"$2\"")};
  const CollectedQuery collected =
      block(gandrel_sql_collect(query_client(), "SELECT * FROM demo WHERE id = $3 -- rows=7 batches=2", params));
  EXPECT_EQ(collected.schema->n_children, 3);
  ASSERT_EQ(collected.batches.size(), 2U);
  EXPECT_EQ(collected.batches[0].rows() + collected.batches[1].rows(), 7);
  EXPECT_EQ(collected.terminal.frame.row_count, 7U);

  const std::vector<Json> sent = testing::requests_to("POST", "/v1/query");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(testing::body_text(sent[0]), R"({"sql":"SELECT * FROM demo WHERE id = $3 -- rows=7 batches=2",)"
                                         R"("params":[null,true,-42,0.1,"it's \"$2\""],"deadline_ms":null})");
  EXPECT_EQ(testing::header_of(sent[0], "accept"), "application/vnd.velk.gandrel-query-stream");
  EXPECT_EQ(testing::header_of(sent[0], "content-type"), "application/json");
  EXPECT_EQ(testing::header_of(sent[0], "x-velk-access-token"), "Bearer issued-query");
  EXPECT_EQ(id::Uuid::parse(testing::header_of(sent[0], "velk-request-id")).version(), 7U);
}

TEST_F(QueryStreamTest, RefusesBadRequestsBeforeSendingAndSendsTheDeadlineBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    QueryRequest request;
    std::string text;
  };
  const std::vector<Case> cases{
      {{"  \t ", {nan}, std::nullopt}, "invalid or unsupported query SQL: sql must not be empty"},
      {{"SELECT 1", {std::int64_t{1}, nan}, std::nullopt},
       "invalid or unsupported query SQL: params[1] must be a finite number"},
      {{"SELECT 1", {std::numeric_limits<double>::infinity()}, std::nullopt},
       "invalid or unsupported query SQL: params[0] must be a finite number"},
      {{"SELECT 1", {}, 0},
       "invalid or unsupported query SQL: invalid query terminal: deadline_ms must be between 1 and "
       "4294967295"},
      {{"SELECT 1", {}, 4294967296},
       "invalid or unsupported query SQL: invalid query terminal: deadline_ms must be "
       "between 1 and 4294967295"},
  };
  for (const Case& refused : cases) {
    try {
      block(open_query_stream(query_client(), refused.request));
      ADD_FAILURE() << refused.text;
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_ZORV_400_QUERY_INVALID_SQL");
      EXPECT_EQ(error.text(), refused.text);
    }
  }
  EXPECT_TRUE(query_peer().requests().empty());

  for (const std::uint64_t deadline : {std::uint64_t{1}, std::uint64_t{4294967295}}) {
    std::unique_ptr<QueryStream> stream =
        block(open_query_stream(query_client(), QueryRequest{"SELECT 1 rows=0", {}, deadline}));
    EXPECT_TRUE(drain(*stream).size() == 1U);
  }
  const std::vector<Json> sent = testing::requests_to("POST", "/v1/query");
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(testing::body_text(sent[0]), R"({"sql":"SELECT 1 rows=0","deadline_ms":1})");
  EXPECT_EQ(testing::body_text(sent[1]), R"({"sql":"SELECT 1 rows=0","deadline_ms":4294967295})");
}

TEST_F(QueryStreamTest, EachFrameFaultFailsTheStreamWithItsText) {
  using Kind = QueryStreamFailure::Kind;
  const std::string protocol = "VELK_ZORV_502_QUERY_STREAM_PROTOCOL";
  const std::string terminal = "invalid query contract: invalid query terminal: ";
  struct Case {
    std::string words;
    Kind kind;
    std::string text;
  };
  const std::vector<Case> cases{
      {"fault=truncated", Kind::StreamProtocol, "truncated protobuf frame"},
      {"fault=truncated chunk=5", Kind::StreamProtocol, "truncated protobuf frame"},
      {"fault=oversized_prefix", Kind::StreamProtocol, "protobuf frame length 16777217 exceeds maximum 16777216"},
      {"fault=terminal_first", Kind::StreamProtocol, "query stream frame violates schema/batch/terminal order"},
      {"fault=batch_before_schema", Kind::StreamProtocol, "batch arrived before schema"},
      {"fault=two_schemas", Kind::StreamProtocol, "query stream carries more than one schema frame"},
      {"fault=empty_frame", Kind::StreamProtocol, "query stream frame is missing its frame payload"},
      {"fault=two_batches_in_frame", Kind::StreamContent, "batch frame contains more than one record batch"},
      {"fault=after_terminal", Kind::StreamProtocol, "query stream frame arrived after its end-of-stream"},
      {"fault=after_terminal outcome=failed", Kind::StreamProtocol, "query stream frame arrived after terminal"},
      {"fault=second_terminal", Kind::StreamProtocol, "query stream frame arrived after terminal"},
      {"fault=row_count", Kind::StreamProtocol, terminal + "terminal row count does not match emitted rows"},
      {"fault=live_without_warning", Kind::StreamProtocol,
       terminal + "live-tail warning must match unavailable source"},
      {"fault=bad_enum", Kind::StreamProtocol, "required protobuf enum `outcome` is unspecified or unknown"},
      {"fault=bad_problem", Kind::StreamProtocol, "query terminal error is not a Velk problem document"},
      {"fault=no_terminal", Kind::StreamIncomplete, "query stream incomplete"},
      {"rows=0 fault=no_terminal", Kind::StreamIncomplete, "query stream incomplete"},
  };
  for (const Case& fault : cases) {
    SCOPED_TRACE(fault.words);
    std::unique_ptr<QueryStream> stream = open("SELECT * FROM demo " + fault.words);
    const StreamFailure failed = drain_failure(*stream);
    EXPECT_EQ(failed.kind, fault.kind);
    EXPECT_EQ(failed.text, fault.text);
    EXPECT_EQ(failed.code, fault.kind == Kind::StreamIncomplete ? "VELK_ZORV_502_QUERY_STREAM_INCOMPLETE" : protocol);
    EXPECT_EQ(stream->state(), QueryStream::State::Failed);
    EXPECT_FALSE(stream->retained_terminal());
  }
}

TEST_F(QueryStreamTest, AFailedQueryEndsWithItsProblemAndKeepsItsTerminal) {
  std::unique_ptr<QueryStream> stream = open("SELECT * FROM demo outcome=failed rows=2");
  const StreamFailure failed = drain_failure(*stream);
  EXPECT_EQ(failed.kind, QueryStreamFailure::Kind::QueryFailed);
  EXPECT_EQ(failed.code, "VELK_ZORV_500_QUERY_EXECUTION_FAILED");
  EXPECT_EQ(stream->state(), QueryStream::State::Completed);
  ASSERT_TRUE(stream->retained_terminal());
  EXPECT_EQ(stream->retained_terminal()->outcome(), QueryOutcome::Failed);
  EXPECT_EQ(stream->retained_terminal()->problem->details, (Json{{"stage", "scan"}}));

  std::unique_ptr<QueryStream> degraded = open("SELECT * FROM demo outcome=degraded rows=4 batches=2");
  EXPECT_EQ(drain(*degraded), (std::vector<std::int64_t>{2, 2}));
  EXPECT_EQ(degraded->retained_terminal()->outcome(), QueryOutcome::Degraded);
  EXPECT_EQ(degraded->retained_terminal()->frame.warnings, std::vector<std::uint32_t>{kLiveTailUnavailableWarning});
}

TEST_F(QueryStreamTest, ChecksTheReplyHeadBeforeTheBody) {
  std::string message;
  Json details;
  EXPECT_EQ(velk_failure_of("SELECT 1 content_type=application/VND.velk.gandrel-query-stream", &message, &details),
            "VELK_SPEC_502_UPSTREAM_FAILURE");
  EXPECT_EQ(message, "query response used an unsupported content type");
  EXPECT_EQ(details, (Json{{"expected", "application/vnd.velk.gandrel-query-stream"},
                           {"actual", "application/VND.velk.gandrel-query-stream"}}));
  for (const std::string words : {"request_id=missing", "request_id=other"}) {
    EXPECT_EQ(velk_failure_of("SELECT 1 " + words, &message, &details), "VELK_SPEC_502_UPSTREAM_FAILURE") << words;
    EXPECT_EQ(details, (Json{{"reason", "request_id_mismatch"}}));
  }
  for (const std::string words :
       {"deadline_header=-1", "deadline_header=", "deadline_header=10ms", "deadline_header=missing"}) {
    try {
      open("SELECT 1 " + words);
      ADD_FAILURE() << words;
    } catch (const QueryStreamFailure& failure) {
      EXPECT_STREQ(failure.what(), "query response omits a valid x-velk-query-deadline-ms") << words;
    }
  }
  std::unique_ptr<QueryStream> accepted = open("SELECT 1 deadline_header=0 rows=1");
  EXPECT_EQ(drain(*accepted), std::vector<std::int64_t>{1});

  EXPECT_EQ(velk_failure_of("SELECT 1 status=404"), "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND");
  EXPECT_EQ(testing::requests_to("POST", "/v1/query").size(), 9U);  // sent once each, never resent
}

TEST_F(QueryStreamTest, SlowChunksArriveAndABodyLeftOpenAfterItsTerminalFailsAsIncomplete) {
  std::unique_ptr<QueryStream> slow = open("SELECT * FROM demo rows=6 batches=3 chunk=40 delay=0.02");
  EXPECT_EQ(drain(*slow), (std::vector<std::int64_t>{2, 2, 2}));

  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<QueryStream> lingering =
      open("SELECT * FROM demo rows=1 fault=linger", query_client(std::chrono::milliseconds(500)));
  EXPECT_EQ(block(query_stream_next(*lingering))->rows(), 1);
  const StreamFailure failed = drain_failure(*lingering);
  EXPECT_EQ(failed.kind, QueryStreamFailure::Kind::StreamIncomplete);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2'500));
}

}  // namespace
}  // namespace velk::gandrel
