#include "gandrel/query/query_stream.hpp"

#include <limits>

#include "base/id/uuid.hpp"
#include "base/json/json_reader.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "client/error/problem_reply.hpp"
#include "client/platform_call/platform_headers.hpp"
#include "client/request_parts.hpp"
#include "gandrel/query/query_reply_head.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "ingest/wire/protobuf_wire.hpp"
#include "net/http/http_error.hpp"

namespace velk::gandrel {
namespace {

// A streamed answer ends when the service ends it: its deadline bounds it,
// the request's own time-out only guards against a peer that never does.
constexpr std::chrono::hours kQueryExchangeLimit{24};

runtime::Task<void> run_exchange(client::VelkClient client, net::HttpRequest request,
                                 std::shared_ptr<ReplyBodyPipe> pipe) {
  try {
    net::HttpResponse response = co_await client.http().send(std::move(request));
    pipe->push(ReplyEnd{std::move(response)});
  } catch (...) {
    pipe->push(ReplyFailed{std::current_exception()});
  }
}

// The problem document of a refusal; a body that is not one counts as {}.
spec::VelkError refusal_error(const net::HttpResponse& response) {
  Json document = Json::object();
  try {
    document = json::parse_json_text(response.body);
  } catch (const ReadError&) {
  }
  return client::velk_error_from_problem_json(document);
}

[[noreturn]] void throw_send_failure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const net::HttpError& failure) {
    throw client::transport_error(failure);
  }
}

[[noreturn]] void throw_body_failure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const net::HttpError& failure) {
    const net::HttpErrorKind kind = failure.kind();
    throw spec::VelkError(spec::VelkErrorKind::UpstreamFailure, "Davrin query response body failed",
                          Json{{"transport", "http"},
                               {"phase", "response_body"},
                               {"timeout", kind == net::HttpErrorKind::Timeout},
                               {"connect", kind == net::HttpErrorKind::Connect},
                               {"body", kind == net::HttpErrorKind::Closed || kind == net::HttpErrorKind::BodyCut ||
                                            kind == net::HttpErrorKind::BodyTooLarge},
                               {"decode", kind == net::HttpErrorKind::Protocol}});
  }
}

}  // namespace

QueryStream::QueryStream(std::string request_id, std::shared_ptr<ReplyBodyPipe> body, std::chrono::milliseconds grace)
    : request_id_(std::move(request_id)), body_(std::move(body)), grace_(grace) {}

void QueryStream::take_piece(std::string_view bytes) {
  if (bytes.size() > std::numeric_limits<std::uint64_t>::max() - received_bytes_) {
    throw QueryStreamFailure::protocol("encoded response byte count overflow");
  }
  received_bytes_ += bytes.size();
  std::vector<ingest::QueryStreamFrame> frames;
  try {
    for (const std::string& payload : decoder_.feed(bytes))
      frames.push_back(ingest::decode_query_stream_frame(payload));
  } catch (const net::FrameCodecError& failure) {
    throw QueryStreamFailure::protocol(failure.what());
  } catch (const ingest::ProtoDecodeError& failure) {
    throw QueryStreamFailure::protocol(net::FrameCodecError::decode(failure.what()).what());
  }
  for (ingest::QueryStreamFrame& frame : frames) decoded_.push_back(std::move(frame));
}

runtime::Task<std::optional<QueryStream::FrameOrEnd>> QueryStream::next_frame(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    if (!decoded_.empty()) {
      ingest::QueryStreamFrame frame = std::move(decoded_.front());
      decoded_.pop_front();
      co_return FrameOrEnd(validator_.validate(std::move(frame)));
    }
    if (body_ended_) {
      try {
        decoder_.finish();
      } catch (const net::FrameCodecError& failure) {
        throw QueryStreamFailure::protocol(failure.what());
      }
      if (!validator_.accepted_terminal()) throw QueryStreamFailure::incomplete();
      co_return FrameOrEnd(BodyEnded{});
    }
    std::optional<ReplyEvent> event = co_await body_->next(deadline);
    if (!event) co_return std::nullopt;
    if (auto* piece = std::get_if<ReplyPiece>(&*event)) {
      take_piece(piece->bytes);
    } else if (std::holds_alternative<ReplyEnd>(*event)) {
      body_ended_ = true;
    } else if (auto* failed = std::get_if<ReplyFailed>(&*event)) {
      throw_body_failure(failed->error);
    }
  }
}

runtime::Task<std::unique_ptr<QueryStream>> open_query_stream(const client::VelkClient& client, QueryRequest request) {
  check_query_request(request);
  std::string request_id = id::Uuid::new_v7().hyphenated();
  const std::string url = client::resolve_request_url(client, "/v1/query");
  const net::SensitiveText token = co_await client::client_access_token(client);

  auto pipe = std::make_shared<ReplyBodyPipe>(co_await asio::this_coro::executor);
  net::HttpRequest http = client::apply_platform_headers("POST", url, token.view(), request_id);
  http.headers.emplace_back("content-type", "application/json");
  http.headers.emplace_back("accept", std::string(kQueryStreamMediaType));
  http.body = query_request_body(request);
  http.timeout = kQueryExchangeLimit;
  http.max_response_bytes = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  http.on_response_head = [pipe](int status, const std::vector<std::pair<std::string, std::string>>& headers) {
    pipe->push(ReplyHead{status, headers});
  };
  http.on_body_piece = [pipe](std::string_view piece) { pipe->push(ReplyPiece{std::string(piece)}); };

  auto stream = std::make_unique<QueryStream>(std::move(request_id), pipe, client.timeout());
  stream->exchange_ = runtime::spawn(runtime::shared_runtime(), run_exchange(client, std::move(http), pipe));

  const std::optional<std::chrono::steady_clock::time_point> no_deadline;
  std::optional<ReplyEvent> first = co_await pipe->next(no_deadline);
  if (auto* failed = std::get_if<ReplyFailed>(&*first)) throw_send_failure(failed->error);
  if (auto* head = std::get_if<ReplyHead>(&*first)) {
    check_query_reply_head(head->headers, stream->request_id_);
    co_return stream;
  }
  const net::HttpResponse& response = std::get<ReplyEnd>(*first).response;
  if (response.status < 200 || response.status > 299) throw refusal_error(response);
  check_query_reply_head(response.headers, stream->request_id_);
  stream->body_ended_ = true;
  co_return stream;
}

runtime::Task<std::optional<ingest::RecordBatch>> query_stream_next(QueryStream& stream) {
  std::optional<ValidatedQueryTerminal> terminal;
  try {
    terminal = stream.validator_.accepted_terminal();
    const std::optional<std::chrono::steady_clock::time_point> no_deadline;
    while (!terminal) {
      std::optional<QueryStream::FrameOrEnd> next = co_await stream.next_frame(no_deadline);
      auto& frame = std::get<ValidatedFrame>(*next);
      if (auto* batch = std::get_if<ingest::RecordBatch>(&frame)) co_return std::move(*batch);
      if (auto* accepted = std::get_if<ValidatedQueryTerminal>(&frame)) terminal = std::move(*accepted);
    }
    // The reply must end within the grace period after its terminal; any
    // further frame fails validation.
    const std::optional<std::chrono::steady_clock::time_point> deadline =
        std::chrono::steady_clock::now() + stream.grace_;
    std::optional<QueryStream::FrameOrEnd> end = co_await stream.next_frame(deadline);
    if (!end) throw QueryStreamFailure::incomplete();
  } catch (...) {
    stream.state_ = QueryStream::State::Failed;
    throw;
  }
  stream.retained_terminal_ = std::move(terminal);
  stream.state_ = QueryStream::State::Completed;
  if (stream.retained_terminal_->outcome() == QueryOutcome::Failed) {
    throw QueryStreamFailure::query_failed(*stream.retained_terminal_);
  }
  co_return std::nullopt;
}

runtime::Task<CollectedQuery> gandrel_sql_collect(const client::VelkClient& client, std::string sql,
                                                  std::vector<QueryParam> params) {
  QueryRequest request{std::move(sql), std::move(params), std::nullopt};
  std::unique_ptr<QueryStream> stream = co_await open_query_stream(client, std::move(request));
  std::vector<ingest::RecordBatch> batches;
  for (;;) {
    std::optional<ingest::RecordBatch> batch = co_await query_stream_next(*stream);
    if (!batch) break;
    batches.push_back(std::move(*batch));
  }
  CollectedQuery collected{nanoarrow::UniqueSchema(), std::move(batches), *stream->retained_terminal()};
  if (ArrowSchemaDeepCopy(stream->schema(), collected.schema.get()) != NANOARROW_OK) {
    throw QueryStreamFailure::content("schema copy failed");
  }
  co_return collected;
}

}  // namespace velk::gandrel
