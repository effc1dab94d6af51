#include "client/grpc/platform_grpc_channel.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "base/runtime/shared_runtime.hpp"
#include "client/error/client_error.hpp"
#include "support/fake_server.hpp"

namespace velk::client {
namespace {

using velk::testing::FakeServer;

PlatformGrpcChannel connect(const GrpcConfig& settings, std::optional<std::string> ca_file = std::nullopt) {
  return runtime::block_on(runtime::shared_runtime(), connect_grpc_channel(settings, nullptr, std::move(ca_file)));
}

// The detail of the transport failure connecting throws.
std::string connect_failure(const GrpcConfig& settings) {
  try {
    connect(settings);
  } catch (const ClientError& error) {
    const auto* transport = std::get_if<ClientError::Transport>(&error.failure());
    if (transport == nullptr || transport->transport != "grpc") return std::string("other failure: ") + error.what();
    return transport->detail;
  }
  return "connected";
}

GrpcConfig settings_for(std::string url) {
  GrpcConfig settings;
  settings.url = std::move(url);
  settings.timeout_ms = 2'000;
  return settings;
}

TEST(PlatformGrpcChannelTest, PlainHttpReachesALoopbackPeer) {
  const FakeServer peer(FakeServer::Options{.program = "grpc_echo_server.py", .plain = true});
  GrpcConfig settings = settings_for("http://127.0.0.1:" + std::to_string(peer.port()));
  settings.max_message_bytes = 1234;
  const PlatformGrpcChannel channel = connect(settings);
  EXPECT_EQ(channel.channel->GetState(false), GRPC_CHANNEL_READY);
  EXPECT_EQ(channel.call_timeout, std::chrono::milliseconds(2'000));
  EXPECT_EQ(channel.message_limit_bytes, 1234U);
}

TEST(PlatformGrpcChannelTest, HttpsInAnyLetterCaseUsesTls) {
  const FakeServer peer(FakeServer::Options{.program = "grpc_echo_server.py"});
  for (const std::string scheme : {"https", "HTTPS", "Https"}) {
    const GrpcConfig settings = settings_for(scheme + "://127.0.0.1:" + std::to_string(peer.port()));
    const PlatformGrpcChannel channel = connect(settings, peer.ca_file());
    EXPECT_EQ(channel.channel->GetState(false), GRPC_CHANNEL_READY) << scheme;
  }
  // Plain text to a TLS peer never connects.
  GrpcConfig plain = settings_for("http://127.0.0.1:" + std::to_string(peer.port()));
  plain.max_retries = 0;
  EXPECT_TRUE(connect_failure(plain).starts_with("transport error: ")) << connect_failure(plain);
}

TEST(PlatformGrpcChannelTest, EndpointsAreReadWithTheLoopbackRule) {
  struct Case {
    std::string url;
    std::string target;
    bool tls;
  };
  const Case cases[] = {
      {"http://127.0.0.1:50051", "127.0.0.1:50051", false},
      {"HTTP://localhost:7", "localhost:7", false},
      {"http://[::1]", "[::1]:80", false},
      {"https://platform.example", "platform.example:443", true},
      {"hTTps://platform.example:8443", "platform.example:8443", true},
      {"unix:/run/velk.sock", "unix:/run/velk.sock", false},
      {"unix:///run/velk.sock", "unix:/run/velk.sock", false},
  };
  for (const Case& c : cases) {
    const GrpcEndpoint endpoint = grpc_endpoint(c.url);
    EXPECT_EQ(endpoint.target, c.target) << c.url;
    EXPECT_EQ(endpoint.tls, c.tls) << c.url;
  }
  EXPECT_EQ(connect_failure(settings_for("http://platform.example:50051")),
            "invalid endpoint URI: scheme http is not https");
  EXPECT_EQ(connect_failure(settings_for("grpc://platform.example")),
            "invalid endpoint URI: the scheme must be http, https or unix");
  EXPECT_EQ(connect_failure(settings_for("unix:run/velk.sock")),
            "invalid endpoint URI: a unix socket needs an absolute path");
  EXPECT_TRUE(connect_failure(settings_for("https://exa mple")).starts_with("invalid endpoint URI: "));
}

TEST(PlatformGrpcChannelTest, AnUnreachablePeerCostsEveryAttemptAndItsBackOff) {
  std::string url;
  {
    const FakeServer gone(FakeServer::Options{.program = "grpc_echo_server.py", .plain = true});
    url = "http://127.0.0.1:" + std::to_string(gone.port());
  }
  struct Case {
    std::uint32_t retries;
    std::chrono::milliseconds least;
    std::chrono::milliseconds most;
  };
  for (const Case c : {Case{0, std::chrono::milliseconds(0), std::chrono::milliseconds(100)},
                       Case{2, std::chrono::milliseconds(1'100), std::chrono::milliseconds(5'000)}}) {
    GrpcConfig settings = settings_for(url);
    settings.max_retries = c.retries;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(connect_failure(settings), "transport error: the connection failed");
    const auto spent = std::chrono::steady_clock::now() - started;
    EXPECT_GE(spent, c.least) << c.retries;
    EXPECT_LT(spent, c.most) << c.retries;
  }
}

}  // namespace
}  // namespace velk::client
