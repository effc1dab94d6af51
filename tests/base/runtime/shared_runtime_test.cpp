#include "base/runtime/shared_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/runtime/runtime_error.hpp"
#include "support/process_counts.hpp"

namespace velk::runtime {
namespace {

TEST(RuntimeCell, StartsNoThreadUntilFirstUseThenReusesTheRuntime) {
  const std::size_t before = velk::testing::live_thread_count();
  RuntimeCell cell([] { return std::make_unique<Runtime>(3); });
  EXPECT_FALSE(cell.is_built());
  EXPECT_EQ(velk::testing::live_thread_count(), before);
  Runtime& first = cell.get();
  EXPECT_TRUE(cell.is_built());
  EXPECT_EQ(velk::testing::live_thread_count(), before + 3);
  EXPECT_EQ(&cell.get(), &first);
  EXPECT_EQ(velk::testing::live_thread_count(), before + 3);
}

TEST(RuntimeCell, AFailedBuildFailsThatCallAndTheNextCallTriesAgain) {
  int attempts = 0;
  RuntimeCell cell([&]() -> std::unique_ptr<Runtime> {
    if (++attempts == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::make_unique<Runtime>(1);
  });
  try {
    cell.get();
    FAIL() << "the first build should fail";
  } catch (const RuntimeFault& fault) {
    EXPECT_EQ(std::string(fault.what()), "the shared runtime could not be built: " +
                                             std::make_error_code(std::errc::resource_unavailable_try_again).message());
  }
  EXPECT_FALSE(cell.is_built());
  EXPECT_EQ(cell.get().worker_count(), 1u);
  EXPECT_EQ(attempts, 2);
}

TEST(RuntimeCell, ConcurrentFirstCallersShareOneBuild) {
  std::atomic<int> builds{0};
  RuntimeCell cell([&] {
    ++builds;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::make_unique<Runtime>(1);
  });
  std::vector<Runtime*> seen(8, nullptr);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < seen.size(); ++i) callers.emplace_back([&, i] { seen[i] = &cell.get(); });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(builds.load(), 1);
  for (Runtime* runtime : seen) EXPECT_EQ(runtime, seen[0]);
}

TEST(SharedRuntime, HasOneWorkerPerAvailableCoreAndIsBuiltOnce) {
  Runtime& runtime = shared_runtime();
  EXPECT_TRUE(shared_runtime_is_built());
  EXPECT_EQ(runtime.worker_count(), default_worker_count());
  EXPECT_GE(runtime.worker_count(), 1u);
  EXPECT_EQ(&shared_runtime(), &runtime);
}

}  // namespace
}  // namespace velk::runtime
