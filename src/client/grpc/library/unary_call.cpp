// One unary call through the generic stub, its request handed over without
// copying the payload, its reply and one trailer read when it completes.

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/support/byte_buffer.h>

#include <openssl/crypto.h>

#include "client/grpc/library/grpc_library_calls.hpp"

namespace velk::client {
namespace {

void release_payload(void* holder) { delete static_cast<std::shared_ptr<const std::string>*>(holder); }

grpc::ByteBuffer request_buffer(const GrpcUnaryRequest& request) {
  std::vector<grpc::Slice> slices;
  slices.emplace_back(request.head);
  if (request.payload && !request.payload->empty()) {
    auto* holder = new std::shared_ptr<const std::string>(request.payload);
    // gRPC only reads the bytes; the holder keeps them until it lets go.
    slices.emplace_back(const_cast<char*>((*holder)->data()), (*holder)->size(), &release_payload, holder);
  }
  slices.emplace_back(request.tail);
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

std::optional<std::string> trailer_value(const grpc::ClientContext& context, const std::string& name) {
  const auto& trailers = context.GetServerTrailingMetadata();
  const auto found = trailers.find(grpc::string_ref(name.data(), name.size()));
  if (found == trailers.end()) return std::nullopt;
  return std::string(found->second.data(), found->second.size());
}

// What the call needs until it completes; it keeps itself alive until then.
class GenericUnaryCall final : public GrpcUnaryCall, public std::enable_shared_from_this<GenericUnaryCall> {
 public:
  GenericUnaryCall(std::shared_ptr<grpc::Channel> channel, const GrpcUnaryRequest& request)
      : stub_(std::move(channel)),
        method_(request.method),
        request_(request_buffer(request)),
        trailer_(request.trailer) {
    context_.set_deadline(std::chrono::system_clock::now() + request.timeout);
    for (const auto& [name, value] : request.metadata) {
      std::string copy(value);
      context_.AddMetadata(std::string(name), copy);
      OPENSSL_cleanse(copy.data(), copy.size());
    }
  }

  void start(GrpcUnaryReply& reply, std::function<void(grpc::Status)> done) {
    // The caller holds the call until `done` has been called, and lets go of
    // it on its own thread. The callback lets go of its hold first: gRPC keeps
    // the callback after it returns, and the last hold let go there would
    // destroy the context, the stub and maybe the channel on gRPC's own thread,
    // inside the call's completion, which gRPC does not survive.
    auto completed = [self = shared_from_this(), &reply, done = std::move(done)](grpc::Status status) mutable {
      if (status.ok()) {
        reply.message = buffer_bytes(self->reply_);
      } else {
        reply.trailer = trailer_value(self->context_, self->trailer_);
      }
      self.reset();
      done(std::move(status));
    };
    stub_.UnaryCall(&context_, method_, grpc::StubOptions(), &request_, &reply_, std::move(completed));
  }

  void cancel() override { context_.TryCancel(); }

 private:
  grpc::ClientContext context_;
  grpc::GenericStub stub_;
  const std::string method_;
  const grpc::ByteBuffer request_;
  grpc::ByteBuffer reply_;
  const std::string trailer_;
};

}  // namespace

std::shared_ptr<GrpcUnaryCall> GrpcLibraryCalls::start_unary_call(std::shared_ptr<grpc::Channel> channel,
                                                                  const GrpcUnaryRequest& request,
                                                                  GrpcUnaryReply& reply,
                                                                  std::function<void(grpc::Status)> done) const {
  auto call = std::make_shared<GenericUnaryCall>(std::move(channel), request);
  call->start(reply, std::move(done));
  return call;
}

}  // namespace velk::client
