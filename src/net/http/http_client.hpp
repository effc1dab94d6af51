#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "net/http/http_request.hpp"
#include "net/http/http_response.hpp"

namespace velk::runtime {
class Runtime;
}  // namespace velk::runtime

namespace velk::net {

struct HttpClientOptions {
  // Certificate authorities to trust instead of the system's store (tests).
  std::optional<std::string> ca_file;
  // Idle connections kept for reuse by each worker's multi handle (curl's
  // connection cache); curl's own default when absent.
  std::optional<std::size_t> max_kept_connections = std::nullopt;
  // Connections to a host and port go to another address instead, in curl's
  // form "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT"; the request keeps its
  // URL, host name and certificate check. Tests send the fixed hosts of
  // outside services to their loopback peers this way.
  std::vector<std::string> connect_to = {};

  friend bool operator==(const HttpClientOptions&, const HttpClientOptions&) = default;
};

// The HTTP client every subsystem shares: libcurl's multi interface driven by
// the runtime, HTTP/1.1 and HTTP/2 (negotiated over TLS), OpenSSL with the
// system trust store, connections kept and reused per host. One curl multi
// handle per worker of the runtime, its sockets and timer waits on that
// worker: an exchange runs on the worker of the task that sends it, so its
// wake-ups never cross threads, and connections are kept per worker. Any
// number of exchanges may run at once from any task; none takes a thread of
// its own. The objects that send take the process's client for their options
// (shared_http_client.hpp) rather than building one each.
class HttpClient {
 public:
  explicit HttpClient(runtime::Runtime& runtime, const HttpClientOptions& options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends one request and waits for the whole response (or, with
  // on_body_piece, until the streamed body has ended). Throws HttpError;
  // cancelling the waiting task ends the exchange at once, frees its handle
  // and lets its connection go, and throws operation_aborted.
  runtime::Task<HttpResponse> send(HttpRequest request);

  struct State;

 private:
  // The multi handle of the calling worker (the first for a task that is not
  // on the runtime).
  std::shared_ptr<State> shard_here() const;

  std::vector<std::shared_ptr<State>> shards_;
};

}  // namespace velk::net
