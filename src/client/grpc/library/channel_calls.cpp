// Building and connecting a channel.

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include "client/grpc/library/grpc_library_calls.hpp"
#include "client/grpc/saturating_deadline.hpp"

namespace velk::client {
namespace {

grpc::ChannelArguments channel_arguments(const GrpcChannelSettings& settings) {
  grpc::ChannelArguments arguments;
  // Each channel connects on its own: no subchannel (and its back-off) is
  // shared with another channel of the process.
  arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  if (settings.keepalive_time_ms != 0) {
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, settings.keepalive_time_ms);
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, settings.keepalive_timeout_ms);
    arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
  }
  return arguments;
}

}  // namespace

std::shared_ptr<grpc::Channel> GrpcLibraryCalls::create_channel(const GrpcChannelSettings& settings) const {
  std::shared_ptr<grpc::ChannelCredentials> credentials = grpc::InsecureChannelCredentials();
  if (settings.tls) {
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = settings.root_certificates;
    credentials = grpc::SslCredentials(options);
    if (!credentials) return nullptr;
  }
  return grpc::CreateCustomChannel(settings.target, credentials, channel_arguments(settings));
}

std::optional<GrpcAttemptFailure> GrpcLibraryCalls::connect_once(grpc::Channel& channel,
                                                                 std::chrono::milliseconds limit) const {
  const auto deadline = saturating_after<std::chrono::system_clock>(std::chrono::system_clock::now(), limit);
  grpc_connectivity_state state = channel.GetState(true);
  while (state != GRPC_CHANNEL_READY) {
    if (state == GRPC_CHANNEL_TRANSIENT_FAILURE || state == GRPC_CHANNEL_SHUTDOWN) return GrpcAttemptFailure::Failed;
    if (!channel.WaitForStateChange(state, deadline)) return GrpcAttemptFailure::TimedOut;
    state = channel.GetState(true);
  }
  return std::nullopt;
}

}  // namespace velk::client
