#include "loopback_http_server.hpp"

#include <asio/awaitable.hpp>
#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <string>
#include <thread>

namespace velk::bench {

namespace {

constexpr std::string_view kReply =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";

std::size_t content_length(std::string_view head) {
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::stoul(lower.substr(at + 17));
}

asio::awaitable<void> serve(asio::ip::tcp::socket socket, const LoopbackHttpServer::Answer& answer,
                            std::chrono::milliseconds answer_delay) {
  asio::steady_timer timer(socket.get_executor());
  std::string buffer;
  char chunk[16384];
  try {
    for (;;) {
      std::size_t head_end;
      while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
        const std::size_t got = co_await socket.async_read_some(asio::buffer(chunk), asio::use_awaitable);
        buffer.append(chunk, got);
      }
      const std::string_view head = std::string_view(buffer).substr(0, head_end);
      const std::size_t total = head_end + 4 + content_length(head);
      const std::string_view reply = answer(head);
      while (buffer.size() < total) {
        const std::size_t got = co_await socket.async_read_some(asio::buffer(chunk), asio::use_awaitable);
        buffer.append(chunk, got);
      }
      buffer.erase(0, total);
      if (answer_delay.count() > 0) {
        timer.expires_after(answer_delay);
        co_await timer.async_wait(asio::use_awaitable);
      }
      co_await asio::async_write(socket, asio::buffer(reply.data(), reply.size()), asio::use_awaitable);
    }
  } catch (...) {
    // The client went away.
  }
}

asio::awaitable<void> accept_all(asio::ip::tcp::acceptor& acceptor, const LoopbackHttpServer::Answer& answer,
                                 std::chrono::milliseconds answer_delay) {
  for (;;) {
    asio::ip::tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
    socket.set_option(asio::ip::tcp::no_delay(true));
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), answer, answer_delay), asio::detached);
  }
}

}  // namespace

struct LoopbackHttpServer::State {
  Answer answer;
  asio::io_context context{1};
  asio::ip::tcp::acceptor acceptor{context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  std::thread thread;
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer([](std::string_view) { return kReply; }) {}

LoopbackHttpServer::LoopbackHttpServer(Answer answer, std::chrono::milliseconds answer_delay)
    : state_(std::make_unique<State>()) {
  state_->answer = std::move(answer);
  state_->acceptor.listen(1024);
  asio::co_spawn(state_->context, accept_all(state_->acceptor, state_->answer, answer_delay), asio::detached);
  state_->thread = std::thread([this] { state_->context.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  state_->context.stop();
  state_->thread.join();
}

int LoopbackHttpServer::port() const noexcept { return state_->acceptor.local_endpoint().port(); }

}  // namespace velk::bench
