#pragma once

// The gandrel query peer (tests/fakes/dialects/gandrel_query.py) for the
// query suites, and clients of it.

#include <chrono>
#include <memory>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/text/base64.hpp"
#include "base/value/json.hpp"
#include "client/config/client_config.hpp"
#include "client/velk_client.hpp"
#include "support/fake_server.hpp"

namespace velk::gandrel::testing {

inline velk::testing::FakeServer& query_peer() {
  static velk::testing::FakeServer* peer = [] {
    velk::testing::FakeServer::Options options;
    options.dialect = "gandrel_query";
    return new velk::testing::FakeServer(options);
  }();
  return *peer;
}

// A client of the peer holding an access token the peer accepts, whose HTTP
// time-out is `timeout`.
inline client::VelkClient query_client(std::chrono::milliseconds timeout = std::chrono::milliseconds(30'000)) {
  velk::testing::FakeServer& peer = query_peer();
  client::ClientConfig config = client::resolve_client_config(
      client::EnvSource::fixed({{"VELK_ACCESS_TOKEN", "issued-query"}}), {}, peer.url(""));
  config.http_config.timeout_ms = static_cast<std::uint64_t>(timeout.count());
  return client::build_client(std::move(config), net::HttpClientOptions{peer.ca_file()});
}

template <class T>
T block(runtime::Task<T> task) {
  return runtime::block_on(runtime::shared_runtime(), std::move(task));
}

// The requests the peer received at that method and target, in order.
inline std::vector<Json> requests_to(std::string_view method, std::string_view target) {
  std::vector<Json> found;
  for (const Json& request : query_peer().requests()) {
    if (request.at("method") == method && request.at("target") == target) found.push_back(request);
  }
  return found;
}

inline std::string body_text(const Json& request) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

inline std::string header_of(const Json& request, std::string_view name) {
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) return pair[1].get<std::string>();
  }
  return "<absent>";
}

}  // namespace velk::gandrel::testing
