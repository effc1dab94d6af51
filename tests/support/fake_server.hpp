#pragma once

#include <sys/types.h>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::testing {

// A loopback peer (tests/fakes/fake_server.py) run as a separate process for
// the life of the object: HTTP/1.1 and HTTP/2 on an ephemeral port of
// 127.0.0.1, over TLS with a certificate authority made at start. The process
// ends when this object goes (its standard input closes), also when the test
// process dies, and at the latest after its maximum lifetime.
class FakeServer {
 public:
  struct Options {
    // The program under tests/fakes; grpc_echo_server.py serves gRPC.
    std::string program = "fake_server.py";
    std::string dialect = "echo";
    std::string cert_host = "127.0.0.1";  // the name its certificate is issued for
    bool plain = false;                   // plain HTTP instead of TLS
    double max_lifetime_seconds = 300;
  };

  FakeServer() : FakeServer(Options{}) {}
  explicit FakeServer(const Options& options);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const noexcept { return port_; }
  // The certificate authority that issued the server's certificate.
  const std::string& ca_file() const noexcept { return ca_file_; }
  // "https://127.0.0.1:<port>" followed by the path.
  std::string url(std::string_view path) const;

  // Queues scripted replies (a JSON array of reply objects, see
  // tests/fakes/README.md) for a route such as "POST /v1/x".
  void script(std::string_view route, const Json& replies);
  // What each request carried, in arrival order.
  Json requests();
  void reset();

 private:
  Json command(const Json& request);

  pid_t pid_ = -1;
  std::FILE* to_server_ = nullptr;
  std::FILE* from_server_ = nullptr;
  int port_ = 0;
  std::string ca_file_;
  std::string scheme_;
};

}  // namespace velk::testing
