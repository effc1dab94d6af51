#include "base/runtime/channel.hpp"

#include <gtest/gtest.h>

#include <asio/experimental/channel_error.hpp>
#include <asio/system_error.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace {

using namespace std::chrono_literals;

Task<void> produce(BoundedChannel<int>& channel, std::atomic<int>& sent) {
  for (int i = 1; i <= 5; ++i) {
    co_await channel.async_send(asio::error_code{}, i, asio::use_awaitable);
    ++sent;
  }
}

struct Received {
  std::vector<int> values;
  int sent_before_first_receive = 0;
  bool ended_by_close = false;
};

Task<Received> produce_and_consume() {
  auto executor = co_await asio::this_coro::executor;
  BoundedChannel<int> channel(executor, 2);
  std::atomic<int> sent{0};
  std::future<void> producer = asio::co_spawn(executor, produce(channel, sent), asio::use_future);
  co_await sleep_for(20ms);
  Received received;
  received.sent_before_first_receive = sent.load();
  for (int i = 0; i < 5; ++i) received.values.push_back(co_await channel.async_receive(asio::use_awaitable));
  auto close_soon = [&]() -> Task<void> {
    co_await sleep_for(5ms);
    channel.close();
  };
  std::future<void> closer = asio::co_spawn(executor, close_soon(), asio::use_future);
  try {
    co_await channel.async_receive(asio::use_awaitable);
  } catch (const asio::system_error& error) {
    received.ended_by_close = error.code() == asio::experimental::error::channel_closed;
  }
  producer.get();
  closer.get();
  co_return received;
}

TEST(BoundedChannel, ASenderWaitsWhileTheChannelIsFullAndCloseEndsTheReceiver) {
  Runtime runtime(2);
  const Received received = block_on(runtime, produce_and_consume());
  EXPECT_EQ(received.sent_before_first_receive, 2);
  EXPECT_EQ(received.values, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(received.ended_by_close);
}

}  // namespace
}  // namespace velk::runtime
