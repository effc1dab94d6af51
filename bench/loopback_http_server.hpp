#pragma once

#include <memory>

namespace velk::bench {

// A minimal HTTP/1.1 server on 127.0.0.1 for the client benchmarks: keeps
// connections alive and answers every request with a small JSON body, from a
// thread of its own. Fast enough that the clients' own costs dominate.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velk::bench
