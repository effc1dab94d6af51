#pragma once

// The loop's view of a tool: what it offers the model and how it is called.
// Python tools and delegated agents implement it.

#include <memory>
#include <string>

#include "base/json/json.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

// A tool, shared by handle between agents, registries and calls in flight;
// immutable once built, so its operations may run from any thread.
class AgentTool {
 public:
  AgentTool() = default;
  AgentTool(const AgentTool&) = delete;
  AgentTool& operator=(const AgentTool&) = delete;
  virtual ~AgentTool() = default;

  virtual std::string name() const = 0;
  virtual std::string description() const = 0;
  // Fresh copies of the declared schemas; the output schema is never sent to
  // a provider.
  virtual Json input_schema() const = 0;
  virtual Json output_schema() const = 0;
  // One call with the model's arguments. Its failure is thrown as
  // ToolCallError; nothing happens until the task is first awaited.
  virtual runtime::Task<Json> call(Json arguments) const = 0;
};

using AgentToolHandle = std::shared_ptr<const AgentTool>;

}  // namespace velk::agent
