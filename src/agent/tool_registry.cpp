#include "agent/tool_registry.hpp"

#include <mutex>
#include <utility>

#include "agent/tool_call_error.hpp"

namespace velk::agent {
namespace {

// The calling thread's registry scopes, innermost last; released with the
// thread.
thread_local std::vector<ToolRegistryHandle> t_tool_registry_scopes;

}  // namespace

void ToolRegistry::add(AgentToolHandle tool) {
  std::string name = tool->name();
  std::unique_lock lock(mutex_);
  if (tools_.contains(name)) {
    lock.unlock();
    throw ToolCallError(ToolCallError::NameTaken{std::move(name)});
  }
  tools_.emplace(std::move(name), std::move(tool));
}

AgentToolHandle ToolRegistry::find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto found = tools_.find(name);
  return found == tools_.end() ? nullptr : found->second;
}

std::vector<std::string> ToolRegistry::names() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  names.reserve(tools_.size());
  for (const auto& [name, tool] : tools_) names.push_back(name);
  return names;
}

ToolRegistry& process_tool_registry() {
  // Never destroyed: the tools may hold objects of an interpreter that is
  // gone by the time static storage is torn down.
  static auto* registry = new ToolRegistry();
  return *registry;
}

ToolRegistry& registration_tool_registry() {
  if (t_tool_registry_scopes.empty()) return process_tool_registry();
  return *t_tool_registry_scopes.back();
}

void push_tool_registry_scope() { t_tool_registry_scopes.push_back(std::make_shared<ToolRegistry>()); }

void pop_tool_registry_scope() {
  if (t_tool_registry_scopes.empty()) return;
  // Taken off the stack first: releasing the tools may run code that
  // pushes, pops or registers on this thread.
  ToolRegistryHandle innermost = std::move(t_tool_registry_scopes.back());
  t_tool_registry_scopes.pop_back();
}

}  // namespace velk::agent
