#include "agent/tool_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/tool_call_error.hpp"

namespace velk::agent {
namespace {

class RegistryTestTool final : public AgentTool {
 public:
  explicit RegistryTestTool(std::string name) : AgentTool({std::move(name), "test tool", Json::object(), Json()}) {}
  runtime::Task<Json> call(Json arguments) const override { co_return arguments; }
};

AgentToolHandle registry_test_tool(std::string name) { return std::make_shared<RegistryTestTool>(std::move(name)); }

// The process-wide registry lives as long as the test binary: each test
// takes names of its own.
std::string registry_test_name(const std::string& stem) {
  static std::atomic<int> counter{0};
  return "registry-test-" + stem + "-" + std::to_string(counter++);
}

TEST(ToolRegistry, FindsToolsByExactNameAndRefusesATakenName) {
  ToolRegistry registry;
  const AgentToolHandle first = registry_test_tool("search");
  registry.add(first);
  registry.add(registry_test_tool("Search"));
  registry.add(registry_test_tool(""));
  try {
    registry.add(registry_test_tool("search"));
    FAIL() << "a taken name was accepted";
  } catch (const ToolCallError& error) {
    EXPECT_EQ(tool_error_code(error), "DRUNE_TOOL_409_NAME_TAKEN");
    EXPECT_STREQ(error.what(), "tool name `search` is already registered");
  }
  EXPECT_EQ(registry.find("search"), first);
  EXPECT_EQ(registry.find("searc"), nullptr);
  EXPECT_NE(registry.find("Search"), nullptr);
  EXPECT_NE(registry.find(""), nullptr);
  std::vector<std::string> names = registry.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "Search", "search"}));
}

TEST(ToolRegistry, ScopesRedirectRegistrationsOfTheirThreadOnly) {
  const std::string outer = registry_test_name("outer");
  const std::string inner = registry_test_name("inner");
  const std::string other_thread = registry_test_name("other-thread");
  const std::string after = registry_test_name("after");

  push_tool_registry_scope();
  ToolRegistry& first_scope = registration_tool_registry();
  first_scope.add(registry_test_tool(outer));
  push_tool_registry_scope();
  registration_tool_registry().add(registry_test_tool(inner));
  EXPECT_NE(&registration_tool_registry(), &first_scope);

  // Another thread has no scopes of its own: it registers process-wide.
  std::thread([&] { registration_tool_registry().add(registry_test_tool(other_thread)); }).join();
  EXPECT_NE(process_tool_registry().find(other_thread), nullptr);
  EXPECT_EQ(process_tool_registry().find(outer), nullptr);
  EXPECT_EQ(process_tool_registry().find(inner), nullptr);

  pop_tool_registry_scope();
  EXPECT_EQ(&registration_tool_registry(), &first_scope);
  EXPECT_NE(first_scope.find(outer), nullptr);
  EXPECT_EQ(first_scope.find(inner), nullptr);
  pop_tool_registry_scope();
  pop_tool_registry_scope();  // an empty stack: nothing happens
  EXPECT_EQ(&registration_tool_registry(), &process_tool_registry());
  registration_tool_registry().add(registry_test_tool(after));
  EXPECT_NE(process_tool_registry().find(after), nullptr);
  EXPECT_EQ(process_tool_registry().find(outer), nullptr);
}

TEST(ToolRegistry, APoppedScopeReleasesItsTools) {
  push_tool_registry_scope();
  std::weak_ptr<const AgentTool> watched;
  {
    AgentToolHandle tool = registry_test_tool(registry_test_name("released"));
    watched = tool;
    registration_tool_registry().add(std::move(tool));
  }
  EXPECT_FALSE(watched.expired());
  pop_tool_registry_scope();
  EXPECT_TRUE(watched.expired());
}

TEST(ToolRegistry, ConcurrentRegistrationsAndLookupsAllLand) {
  ToolRegistry registry;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        registry.add(registry_test_tool("tool-" + std::to_string(t) + "-" + std::to_string(i)));
        // Every thread also races for one shared name: exactly one wins.
        try {
          registry.add(registry_test_tool("shared-" + std::to_string(i)));
        } catch (const ToolCallError&) {
          ++refused;
        }
        EXPECT_NE(registry.find("tool-" + std::to_string(t) + "-" + std::to_string(i)), nullptr);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registry.names().size(), static_cast<std::size_t>(kThreads * kPerThread + kPerThread));
  EXPECT_EQ(refused.load(), (kThreads - 1) * kPerThread);
}

}  // namespace
}  // namespace velk::agent
