#pragma once

// A loopback platform server for the client's tests, and the helpers the
// suites share to build clients against it and read what it received.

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

// One peer process per suite: a suite's fixture starts it once.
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
