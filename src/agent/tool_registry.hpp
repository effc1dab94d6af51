#pragma once

// Registries of runtime-local tools by name: the process-wide one, which the
// Agent card projection resolves tool names against, and the per-thread
// scopes that keep a thread's registrations private until they are popped.

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "agent/agent_tool.hpp"
#include "base/value/key_hash.hpp"

namespace velk::agent {

// A map from tool name (compared byte for byte) to a shared tool, guarded by
// a reader-writer lock. Entries have no order and are never removed.
class ToolRegistry {
 public:
  // Files the tool under its own name. A name already present throws
  // ToolCallError NameTaken and leaves the registry unchanged.
  void add(AgentToolHandle tool);
  // The tool registered under the name (one more handle on it), or null.
  AgentToolHandle find(std::string_view name) const;
  // Every registered name, in no particular order.
  std::vector<std::string> names() const;

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, AgentToolHandle, json::NameHash, std::equal_to<>> tools_;
};

using ToolRegistryHandle = std::shared_ptr<ToolRegistry>;

// The process-wide registry, created empty on first use and never dropped.
// The card projection resolves an Agent card's tool names here; scopes are
// never consulted.
ToolRegistry& process_tool_registry();

// Where registrations of the calling thread go: its innermost scope, or the
// process-wide registry when it has pushed none.
ToolRegistry& registration_tool_registry();

// Pushes a fresh, empty registry onto the calling thread's scope stack.
void push_tool_registry_scope();

// Removes the calling thread's innermost scope and releases the stack's
// handle to it; does nothing when the stack is empty.
void pop_tool_registry_scope();

}  // namespace velk::agent
