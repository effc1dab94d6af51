#include "gandrel/grpc/insert_batch_call.hpp"

#include "client/grpc/grpc_library.hpp"
#include "ingest/wire/protobuf_wire.hpp"
#include "net/grpc/grpc_completion.hpp"

namespace velk::gandrel {
namespace {

constexpr std::string_view kVelkErrorTrailer = "velk-error-bin";

}  // namespace

RequestFrame insert_batch_request_frame(const InsertBatchCall& call) {
  ingest::InsertBatchRequest head_fields;
  head_fields.table = call.table;
  RequestFrame frame{ingest::encode_insert_batch_request(head_fields), {}};
  if (call.arrow_ipc && !call.arrow_ipc->empty()) {
    ingest::ProtoWriter payload_head;
    payload_head.delimited_head(2, call.arrow_ipc->size());
    frame.head += payload_head.bytes();
  }
  ingest::InsertBatchRequest tail_fields;
  tail_fields.velk_batch_id = call.velk_batch_id;
  tail_fields.links = call.links;
  frame.tail = ingest::encode_insert_batch_request(tail_fields);
  return frame;
}

runtime::Task<std::variant<std::string, FailedCall>> call_insert_batch(std::shared_ptr<grpc::Channel> channel,
                                                                       const InsertBatchCall& call,
                                                                       const CallMetadata& metadata,
                                                                       std::chrono::milliseconds timeout) {
  RequestFrame frame = insert_batch_request_frame(call);
  client::GrpcUnaryRequest request{
      std::string(kInsertBatchMethod), std::move(frame.head), call.arrow_ipc, std::move(frame.tail), {}, timeout,
      std::string(kVelkErrorTrailer)};
  for (const auto& [name, value] : metadata) request.metadata.emplace_back(name, value.view());
  const client::GrpcLibrary& library = client::grpc_library();
  client::GrpcUnaryReply reply;
  std::shared_ptr<client::GrpcUnaryCall> started;
  auto start = [&](auto done) {
    started = library.start_unary_call(std::move(channel), request, reply, std::move(done));
  };
  auto cancel = [&] {
    if (started) started->cancel();
  };
  const grpc::Status status = co_await net::grpc_completion(start, cancel);
  if (!status.ok()) {
    co_return FailedCall{static_cast<int>(status.error_code()), status.error_message(), status.error_details(),
                         std::move(reply.trailer)};
  }
  co_return std::move(reply.message);
}

}  // namespace velk::gandrel
