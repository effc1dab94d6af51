#pragma once

// The transport settings every provider client is built with, and the HTTP
// client built from them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/runtime/task.hpp"
#include "net/http/retry.hpp"
#include "net/http/shared_http_client.hpp"

namespace velk::drune {

// One fixed set of values: every provider client of the system is built
// with the defaults (tests shorten the times).
struct ProviderClientConfig {
  std::string user_agent = "drune-providers/0.1.1";
  // One attempt, from connecting until the reply body has been read.
  std::chrono::milliseconds request_timeout{30'000};
  std::chrono::milliseconds connect_timeout{5'000};
  std::size_t max_idle_per_host = 8;
  std::uint64_t max_response_bytes = 16 * 1024 * 1024;
  std::chrono::milliseconds retry_base_delay{100};
  std::chrono::milliseconds retry_max_delay{2'000};
  std::uint32_t max_attempts = 3;
  bool jitter = true;
};

// The HTTP client of one provider client, shared by its copies and by every
// call in flight. Its default header "user-agent" goes on every request that
// has none of that name (curl adds "accept: */*" the same way).
//
// The transport is the process's HTTP client for the client's transport
// options, taken the first time a request is sent, never before: building a
// provider client starts no thread. Every provider client with the same
// options sends through it, so connections are kept per worker of the
// runtime and per host, not per provider client; the cap on kept
// connections of each worker bounds those of each host.
class ProviderHttpClient {
 public:
  ProviderHttpClient(std::string user_agent, net::HttpClientOptions options);

  // Sends the request with net::send_with_retry and gives the last response.
  runtime::Task<net::HttpResponse> send_with_retry(net::HttpRequest request, net::RetryPolicy policy,
                                                   const net::RetryClock& clock);

 private:
  std::string user_agent_;
  net::SharedHttpClient transport_;
};

using ProviderHttpClientHandle = std::shared_ptr<ProviderHttpClient>;

// The text of the failure when another TLS crypto provider was installed
// before the first provider HTTP client was built.
inline constexpr std::string_view kTlsProviderConflict = "a conflicting TLS crypto provider is already installed";

// Makes sure, once per process, that the HTTP stack's TLS provider is
// OpenSSL, and says whether another one had been installed first. Every
// later call gives the same answer.
bool tls_provider_conflicts();

// Builds the HTTP client of a provider client: the TLS provider check
// (Upstream "transport" on a conflict), the user agent checked as a header
// value (Decode "transport", "failed to parse header value"), then the client
// with that user agent and at most `max_idle_per_host` kept connections.
// `transport_options` is where tests name the certificate authority of their
// loopback peers; the system's trust store is used otherwise.
ProviderHttpClientHandle build_provider_http_client(const ProviderClientConfig& config,
                                                    net::HttpClientOptions transport_options = {});

}  // namespace velk::drune
