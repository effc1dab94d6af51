#pragma once

#include "base/runtime/task.hpp"
#include "net/http/shared_http_client.hpp"

namespace velk::client {

// The HTTP connection pool of a platform client, shared by its copies, its
// token endpoint client and every client acting on its behalf: the process's
// HTTP client for its transport options, taken when the first request is
// sent, so building a client starts no thread. Redirects are never followed.
class PlatformHttp {
 public:
  explicit PlatformHttp(net::HttpClientOptions options = {}) : transport_(std::move(options)) {}

  // Sends one request and waits for the whole reply; throws net::HttpError.
  // A header value holding a control character other than tab fails the
  // exchange (Request) before anything is sent, rather than injecting a
  // header.
  runtime::Task<net::HttpResponse> send(net::HttpRequest request);

 private:
  net::SharedHttpClient transport_;
};

}  // namespace velk::client
