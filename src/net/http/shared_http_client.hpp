#pragma once

#include <memory>
#include <mutex>

#include "net/http/http_client.hpp"

namespace velk::net {

// The process's HTTP client for one set of transport options, on the shared
// runtime: every caller with equal options gets the same client while any
// holds it, so connections are kept per worker and host however many
// objects send through them, and the descriptors in use follow the hosts and
// the exchanges in flight. The client goes (closing its kept connections)
// with its last holder; a later caller builds a new one. Throws HttpError
// when a client cannot start.
std::shared_ptr<HttpClient> shared_http_client(const HttpClientOptions& options);

// One holder's handle on the shared client of its options, taken when it is
// first used: building the holder starts no thread. Safe for concurrent use;
// a failed first use is tried again by the next.
class SharedHttpClient {
 public:
  explicit SharedHttpClient(HttpClientOptions options) : options_(std::move(options)) {}
  SharedHttpClient(const SharedHttpClient&) = delete;
  SharedHttpClient& operator=(const SharedHttpClient&) = delete;

  HttpClient& get();

 private:
  HttpClientOptions options_;
  std::once_flag taken_;
  std::shared_ptr<HttpClient> client_;
};

}  // namespace velk::net
