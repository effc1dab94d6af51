#pragma once

// One query sent to the service (POST /v1/query, sent once) and its answer
// read frame by frame: record batches as the caller pulls them, then the
// validated terminal, kept once the reply has ended cleanly.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "gandrel/query/query_frame_validator.hpp"
#include "gandrel/query/query_request.hpp"
#include "gandrel/query/reply_body_pipe.hpp"
#include "gandrel/query/validated_terminal.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/query/query_frames.hpp"
#include "net/stream/protobuf_frames.hpp"

namespace velk::gandrel {

inline constexpr std::string_view kQueryStreamMediaType = "application/vnd.velk.gandrel-query-stream";
inline constexpr std::string_view kQueryDeadlineHeader = "x-velk-query-deadline-ms";

class QueryStream {
 public:
  enum class State { Open, Failed, Completed };

  QueryStream(std::string request_id, std::shared_ptr<ReplyBodyPipe> body, std::chrono::milliseconds grace);

  // The request id sent with the query and confirmed by the reply.
  const std::string& request_id() const { return request_id_; }
  // The answer's schema, once its frame has passed.
  const ArrowSchema* schema() const { return validator_.schema(); }
  // The validated terminal, once the stream has completed.
  const std::optional<ValidatedQueryTerminal>& retained_terminal() const { return retained_terminal_; }
  State state() const { return state_; }

 private:
  friend runtime::Task<std::unique_ptr<QueryStream>> open_query_stream(const client::VelkClient& client,
                                                                       QueryRequest request);
  friend runtime::Task<std::optional<ingest::RecordBatch>> query_stream_next(QueryStream& stream);

  // The end of the body once a terminal was accepted.
  struct BodyEnded {};
  using FrameOrEnd = std::variant<ValidatedFrame, BodyEnded>;
  // The next validated frame or the end of the body; none when `deadline`
  // passes first. Throws QueryStreamFailure or VelkError.
  runtime::Task<std::optional<FrameOrEnd>> next_frame(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Cuts one body piece into frames and queues them.
  void take_piece(std::string_view bytes);

  std::string request_id_;
  std::shared_ptr<ReplyBodyPipe> body_;
  // The exchange: cancelled when the stream goes, which drops the
  // connection.
  runtime::TaskHandle exchange_;
  std::chrono::milliseconds grace_;
  net::FrameDecoder decoder_{net::FrameDecoder::kQueryFrameMaximum};
  std::deque<ingest::QueryStreamFrame> decoded_;
  std::uint64_t received_bytes_ = 0;
  bool body_ended_ = false;
  QueryFrameValidator validator_;
  std::optional<ValidatedQueryTerminal> retained_terminal_;
  State state_ = State::Open;
};

// Checks the request (check_query_request: nothing is sent on a refusal),
// sends it once with a new UUIDv7 request id, and checks the reply's
// status, media type, request id and deadline header. Throws VelkError
// (the request's refusal, the origin's or token's failure, "transport
// error: ..." for a failed exchange, the problem document of a refusal,
// UpstreamFailure for a wrong media type or request id) or
// QueryStreamFailure (a missing or invalid deadline header).
runtime::Task<std::unique_ptr<QueryStream>> open_query_stream(const client::VelkClient& client, QueryRequest request);

// The next record batch; none at the end of a query that succeeded or
// degraded, after which retained_terminal() holds its terminal. Throws
// QueryStreamFailure (QueryFailed with the retained terminal of a failed
// query) or VelkError; the stream is then failed. Not called again once
// the stream has completed or failed.
runtime::Task<std::optional<ingest::RecordBatch>> query_stream_next(QueryStream& stream);

struct CollectedQuery {
  nanoarrow::UniqueSchema schema;
  std::vector<ingest::RecordBatch> batches;
  ValidatedQueryTerminal terminal;
};

// Runs the query (no deadline) to its end; any failure drops the batches.
runtime::Task<CollectedQuery> gandrel_sql_collect(const client::VelkClient& client, std::string sql,
                                                  std::vector<QueryParam> params);

}  // namespace velk::gandrel
