#include "cli/commands/shutdown_signal.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/signal_set.hpp>
#include <csignal>

namespace velk::cli {

runtime::Task<void> wait_for_shutdown_signal() {
  using namespace asio::experimental::awaitable_operators;
  const auto executor = co_await asio::this_coro::executor;
  asio::signal_set termination(executor, SIGTERM);
  asio::signal_set interrupt(executor, SIGINT);
  auto terminated = termination.async_wait(asio::use_awaitable);
  auto interrupted = interrupt.async_wait(asio::use_awaitable);
  auto first = std::move(terminated) || std::move(interrupted);
  co_await std::move(first);
}

}  // namespace velk::cli
