#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "base/runtime/shared_runtime.hpp"
#include "cli/local_server/child_process.hpp"

namespace velk::cli {
namespace {

ChildLaunch shell(std::string script, bool capture_output = true) {
  return ChildLaunch{.program = "/bin/sh",
                     .arguments = {"-c", std::move(script)},
                     .environment = {},
                     .capture_output = capture_output};
}

runtime::Task<std::string> output_and_status(ChildProcess& child) {
  const net::SensitiveText output = co_await child.read_output();
  const int status = co_await child.wait();
  co_return std::string(output.view()) + "|" + std::to_string(status);
}

bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

TEST(ChildProcess, SetsItsVariablesOverTheInheritedOnes) {
  ::setenv("VELK_CHILD_TEST_INHERITED", "kept", 1);
  ::setenv("VELK_CHILD_TEST_REPLACED", "old", 1);
  ChildLaunch launch = shell(
      "printf '%s %s %s' \"$VELK_CHILD_TEST_INHERITED\" \"$VELK_CHILD_TEST_REPLACED\" \"$VELK_CHILD_TEST_ADDED\"");
  launch.environment = {{"VELK_CHILD_TEST_REPLACED", "new"}, {"VELK_CHILD_TEST_ADDED", "added"}};
  ChildProcess child(launch);
  EXPECT_EQ(runtime::block_on(runtime::shared_runtime(), output_and_status(child)), "kept new added|0");
}

TEST(ChildProcess, ReadsNothingButTheNullDeviceAndHidesStandardError) {
  ChildProcess child(shell("echo hidden >&2; cat; echo done; exit 7"));
  EXPECT_EQ(runtime::block_on(runtime::shared_runtime(), output_and_status(child)), "done\n|7");
  EXPECT_TRUE(child.reaped());
}

TEST(ChildProcess, AProgramThatCannotStartThrows) {
  EXPECT_THROW(ChildProcess(ChildLaunch{
                   .program = "/nonexistent/velk-server", .arguments = {}, .environment = {}, .capture_output = false}),
               std::system_error);
}

TEST(ChildProcess, TryWaitSeesTheRunningChildThenItsSignal) {
  ChildProcess child(shell("sleep 30", false));
  EXPECT_EQ(child.try_wait(), std::nullopt);
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  EXPECT_EQ(runtime::block_on(runtime::shared_runtime(), child.wait()), -1);
  EXPECT_EQ(child.try_wait(), -1);
}

TEST(ChildProcess, ARunningChildIsKilledWhenItsHandleIsReleased) {
  pid_t pid = 0;
  {
    ChildProcess child(shell("sleep 30", false));
    pid = child.pid();
    ASSERT_TRUE(process_exists(pid));
  }
  EXPECT_FALSE(process_exists(pid));
}

}  // namespace
}  // namespace velk::cli
