#pragma once

// What the provider client suites share: one loopback peer speaking the
// model providers' APIs for the whole test process, calls blocked on the
// shared runtime, and readers of what the peer recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "base/value/json.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"
#include "support/fake_server.hpp"

namespace velk::drune::peer_testing {

// The peer of every provider client suite (dialect "model_providers"),
// started once for the test process: the providers' SDK types it builds its
// replies with take seconds to import. Each test starts from a reset peer.
class ProviderPeerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static velk::testing::FakeServer server = [] {
      velk::testing::FakeServer::Options options;
      options.dialect = "model_providers";
      return velk::testing::FakeServer(options);
    }();
    server_ = &server;
  }
  void SetUp() override { server_->reset(); }

  // Short back-off waits, so that retries take no time; the rest as every
  // client has it.
  static ProviderClientConfig quick_config() {
    ProviderClientConfig config;
    config.retry_base_delay = std::chrono::milliseconds(1);
    config.retry_max_delay = std::chrono::milliseconds(20);
    return config;
  }
  static net::HttpClientOptions peer_transport() { return net::HttpClientOptions{server_->ca_file()}; }

  static inline velk::testing::FakeServer* server_ = nullptr;
};

inline ProviderResponse peer_call(const ProviderClient& client, ProviderRequest request) {
  return runtime::block_on(runtime::shared_runtime(), client.call(std::move(request)));
}

inline ProviderStream peer_stream(const ProviderClient& client, ProviderRequest request) {
  return runtime::block_on(runtime::shared_runtime(), client.stream(std::move(request)));
}

// The failure of an operation that must fail.
inline ProviderError peer_failure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "the operation succeeded";
  return ProviderError(ProviderError::BadRequest{"none", "the operation succeeded"});
}

// A JSON array of the replies, for FakeServer::script.
inline Json peer_replies(std::initializer_list<Json> replies) {
  Json all = Json::array();
  for (const Json& reply : replies) all.push_back(reply);
  return all;
}

inline Json peer_header(std::string name, std::string value) { return Json::array({Json::array({name, value})}); }

// The value of the one header of that name a recorded request carried,
// "<none>" when it carried none, "<n headers>" for several.
inline std::string peer_header_value(const Json& request, std::string_view name) {
  std::string found = "<none>";
  int count = 0;
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) {
      found = pair[1].get<std::string>();
      ++count;
    }
  }
  return count > 1 ? "<" + std::to_string(count) + " headers>" : found;
}

// The text in hexadecimal, for replies scripted with bytes that are not
// UTF-8 ("body_hex").
inline std::string peer_hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

inline std::string peer_body(const Json& request) {
  const auto bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velk::drune::peer_testing
