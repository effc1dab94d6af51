#include "base/runtime/channel.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/channel_error.hpp>
#include <asio/system_error.hpp>
#include <atomic>
#include <chrono>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

Task<int> produce(BoundedChannel<int>& channel, std::atomic<int>& sent) {
  for (int i = 1; i <= 5; ++i) {
    co_await channel.async_send(asio::error_code{}, i, asio::use_awaitable);
    ++sent;
  }
  co_return 0;
}

struct Received {
  std::vector<int> values;
  int sent_before_first_receive = 0;
  bool ended_by_close = false;
};

Task<int> consume(BoundedChannel<int>& channel, const std::atomic<int>& sent, Received& received) {
  co_await sleep_for(20ms);
  received.sent_before_first_receive = sent.load();
  for (int i = 0; i < 5; ++i) received.values.push_back(co_await channel.async_receive(asio::use_awaitable));
  co_return 0;
}

Task<int> close_soon(BoundedChannel<int>& channel) {
  co_await sleep_for(5ms);
  channel.close();
  co_return 0;
}

Task<int> wait_for_close(BoundedChannel<int>& channel, Received& received) {
  try {
    co_await channel.async_receive(asio::use_awaitable);
  } catch (const asio::system_error& error) {
    received.ended_by_close = error.code() == asio::experimental::error::channel_closed;
  }
  co_return 0;
}

TEST(BoundedChannel, ASenderWaitsWhileTheChannelIsFullAndCloseEndsTheReceiver) {
  Runtime runtime(2);
  // A channel made on one worker, used from both.
  BoundedChannel<int> channel(runtime.context(0).get_executor(), 2);
  std::atomic<int> sent{0};
  Received received;
  std::vector<Task<int>> exchange;
  exchange.push_back(produce(channel, sent));
  exchange.push_back(consume(channel, sent, received));
  block_on(runtime, run_capped(std::move(exchange), 2, 10s));
  EXPECT_EQ(received.sent_before_first_receive, 2);
  EXPECT_EQ(received.values, (std::vector<int>{1, 2, 3, 4, 5}));
  std::vector<Task<int>> closing;
  closing.push_back(wait_for_close(channel, received));
  closing.push_back(close_soon(channel));
  block_on(runtime, run_capped(std::move(closing), 2, 10s));
  EXPECT_TRUE(received.ended_by_close);
}

}  // namespace
}  // namespace velk::runtime
