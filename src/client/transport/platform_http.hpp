#pragma once

#include <memory>
#include <mutex>

#include "base/runtime/task.hpp"
#include "net/http/http_client.hpp"

namespace velk::client {

// The HTTP connection pool of a platform client, shared by its copies, its
// token endpoint client and every client acting on its behalf. Built on the
// shared runtime when the first request is sent, so building a client starts
// no thread. Redirects are never followed.
class PlatformHttp {
 public:
  explicit PlatformHttp(net::HttpClientOptions options = {}) : options_(std::move(options)) {}

  // Sends one request and waits for the whole reply; throws net::HttpError.
  runtime::Task<net::HttpResponse> send(net::HttpRequest request);

 private:
  net::HttpClient& transport();

  net::HttpClientOptions options_;
  std::once_flag built_;
  std::unique_ptr<net::HttpClient> transport_;
};

}  // namespace velk::client
