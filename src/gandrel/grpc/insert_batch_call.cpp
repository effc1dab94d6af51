#include "gandrel/grpc/insert_batch_call.hpp"

#include <grpcpp/client_context.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/support/byte_buffer.h>

#include <openssl/crypto.h>

#include "ingest/wire/protobuf_wire.hpp"
#include "net/grpc/grpc_completion.hpp"

namespace velk::gandrel {
namespace {

constexpr std::string_view kVelkErrorTrailer = "velk-error-bin";

void release_payload(void* holder) { delete static_cast<std::shared_ptr<const std::string>*>(holder); }

grpc::ByteBuffer request_buffer(const InsertBatchCall& call) {
  const RequestFrame frame = insert_batch_request_frame(call);
  std::vector<grpc::Slice> slices;
  slices.emplace_back(frame.head);
  if (call.arrow_ipc && !call.arrow_ipc->empty()) {
    auto* holder = new std::shared_ptr<const std::string>(call.arrow_ipc);
    // gRPC only reads the bytes; the holder keeps them until it lets go.
    slices.emplace_back(const_cast<char*>((*holder)->data()), (*holder)->size(), &release_payload, holder);
  }
  slices.emplace_back(frame.tail);
  return grpc::ByteBuffer(slices.data(), slices.size());
}

std::string buffer_bytes(const grpc::ByteBuffer& buffer) {
  std::vector<grpc::Slice> slices;
  std::string bytes;
  if (!buffer.Dump(&slices).ok()) return bytes;
  bytes.reserve(buffer.Length());
  for (const grpc::Slice& slice : slices) bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  return bytes;
}

FailedCall failed_call(const grpc::Status& status, const grpc::ClientContext& context) {
  FailedCall failed{static_cast<int>(status.error_code()), status.error_message(), status.error_details(), {}};
  const auto& trailers = context.GetServerTrailingMetadata();
  if (const auto found = trailers.find(grpc::string_ref(kVelkErrorTrailer.data(), kVelkErrorTrailer.size()));
      found != trailers.end()) {
    failed.velk_error = std::string(found->second.data(), found->second.size());
  }
  return failed;
}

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
  grpc::ClientContext context;
  context.set_deadline(std::chrono::system_clock::now() + timeout);
  for (const auto& [name, value] : metadata) {
    std::string copy(value.view());
    context.AddMetadata(name, copy);
    OPENSSL_cleanse(copy.data(), copy.size());
  }
  grpc::GenericStub stub(std::move(channel));
  const grpc::ByteBuffer request = request_buffer(call);
  grpc::ByteBuffer reply;
  const std::string method(kInsertBatchMethod);
  auto start = [&](auto done) {
    stub.UnaryCall(&context, method, grpc::StubOptions(), &request, &reply, std::move(done));
  };
  auto cancel = [&] { context.TryCancel(); };
  const grpc::Status status = co_await net::grpc_completion(start, cancel);
  if (!status.ok()) co_return failed_call(status, context);
  co_return buffer_bytes(reply);
}

}  // namespace velk::gandrel
