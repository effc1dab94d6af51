#pragma once

// A loopback platform server for the suites of the platform client and of
// the components built on it, the fixture that runs one for a suite, and the
// helpers the suites share to build clients against it and read what it
// received.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "client/velk_client.hpp"
#include "support/fake_server.hpp"

namespace velk::client::testing {

// One peer process (FakeServer) speaking these dialects, for the life of the
// object.
class PlatformPeer {
 public:
  explicit PlatformPeer(std::string dialect);

  velk::testing::FakeServer& server() { return *server_; }
  // The origin of the peer.
  std::string origin() const { return server_->url(""); }

  // A client of the peer whose credential comes from these variables.
  VelkClient client(std::map<std::string, std::string> env) const;

  // The requests received on one route ("POST /auth/token"), in order.
  Json requests_to(std::string_view method, std::string_view path);
  // The body of a recorded request as text.
  static std::string body_text(const Json& request);
  // The value of the one header of that name, or "<n headers>" when there
  // are n of them but not exactly one.
  static std::string header_value(const Json& request, std::string_view name);

 private:
  std::unique_ptr<velk::testing::FakeServer> server_;
};

// The dialects a suite's peer speaks ("platform_auth+verification"), as a
// template argument.
template <std::size_t N>
struct PeerDialect {
  // Implicit, so that a string literal names it: PlatformPeerSuite<"card_registry">.
  constexpr PeerDialect(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

// A suite's fixture: one peer of that dialect, started before the suite's
// first test and ended after its last, with its scripts and records dropped
// before each test. A suite that prepares more calls these from its own.
template <PeerDialect kDialect>
class PlatformPeerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = new PlatformPeer(kDialect.chars); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override { peer_->server().reset(); }

  static inline PlatformPeer* peer_ = nullptr;
};

// Runs a task on the shared runtime and waits for its result.
template <class T>
T block(runtime::Task<T> task) {
  return runtime::block_on(runtime::shared_runtime(), std::move(task));
}

// A JSON array of reply objects for FakeServer::script.
Json replies(std::initializer_list<Json> list);
// A 200 token reply with that token and lifetime.
Json token_reply(std::string_view token, std::uint64_t expires_in);

}  // namespace velk::client::testing
