#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace velk::bench {

// A minimal HTTP/1.1 server on 127.0.0.1 for the client benchmarks: keeps
// connections alive and answers every request from memory, from a thread of
// its own. Fast enough that the clients' own costs dominate. With an answer
// delay, each request is answered that long after it was read in full; the
// waits run on timers, so one waiting connection holds up no other.
class LoopbackHttpServer {
 public:
  // The whole response (head and body) to a request, given the request's
  // head; the bytes must outlive the server.
  using Answer = std::function<std::string_view(std::string_view request_head)>;

  // Answers every request with a small JSON body.
  LoopbackHttpServer();
  explicit LoopbackHttpServer(Answer answer, std::chrono::milliseconds answer_delay = {});
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velk::bench
