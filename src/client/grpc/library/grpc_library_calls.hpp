#pragma once

// The implementation of GrpcLibrary over gRPC++ and protobuf: the one object
// that the Python module's gRPC library hands out, and that the tests link.

#include "client/grpc/grpc_library.hpp"

namespace velk::client {

class GrpcLibraryCalls final : public GrpcLibrary {
 public:
  std::shared_ptr<grpc::Channel> create_channel(const GrpcChannelSettings& settings) const override;
  std::optional<GrpcAttemptFailure> connect_once(grpc::Channel& channel,
                                                 std::chrono::milliseconds limit) const override;
  std::shared_ptr<GrpcUnaryCall> start_unary_call(std::shared_ptr<grpc::Channel> channel,
                                                  const GrpcUnaryRequest& request, GrpcUnaryReply& reply,
                                                  std::function<void(grpc::Status)> done) const override;
  std::optional<GrpcErrorInfo> first_error_info(std::string_view status_details,
                                                std::string_view type_url) const override;
};

// The process's one instance.
const GrpcLibrary& grpc_library_calls();

}  // namespace velk::client
