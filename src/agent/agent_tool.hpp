#pragma once

// The loop's view of a tool: what it offers the model and how it is called.
// Python tools and delegated agents implement it.

#include <memory>
#include <string>
#include <utility>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"

namespace velk::agent {

// What a tool offers the model: its name, its description and its declared
// schemas (any JSON value, kept as given; the output schema is never sent to
// a provider).
struct ToolDeclaration {
  std::string name;
  std::string description;
  Json input_schema;
  Json output_schema;
};

// A tool, shared by handle between agents, registries and calls in flight;
// immutable once built, so its operations may run from any thread.
class AgentTool {
 public:
  explicit AgentTool(ToolDeclaration declaration) : declaration_(std::move(declaration)) {}
  AgentTool(const AgentTool&) = delete;
  AgentTool& operator=(const AgentTool&) = delete;
  virtual ~AgentTool() = default;

  const std::string& name() const noexcept { return declaration_.name; }
  const std::string& description() const noexcept { return declaration_.description; }
  const Json& input_schema() const noexcept { return declaration_.input_schema; }
  const Json& output_schema() const noexcept { return declaration_.output_schema; }
  // One call with the model's arguments. Its failure is thrown as
  // ToolCallError; nothing happens until the task is first awaited.
  virtual runtime::Task<Json> call(Json arguments) const = 0;

 private:
  ToolDeclaration declaration_;
};

using AgentToolHandle = std::shared_ptr<const AgentTool>;

}  // namespace velk::agent
