#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "base/runtime/shared_runtime.hpp"
#include "cli/commands/shutdown_signal.hpp"

namespace velk::cli {
namespace {

// The wait ends on either signal, and only on one of them.
TEST(ShutdownSignal, EndsOnTerminationOrInterrupt) {
  for (const int signal : {SIGTERM, SIGINT}) {
    auto waiting = std::async(std::launch::async,
                              [] { runtime::block_on(runtime::shared_runtime(), wait_for_shutdown_signal()); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ::kill(::getpid(), signal);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << signal;
    waiting.get();
  }
}

}  // namespace
}  // namespace velk::cli
