#pragma once

// The failures of one tool call, with the stable code the loop puts into a
// failed tool result and the platform error it becomes for Python.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/value/json.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::agent {

// A failure that carries its own platform metadata. Only code, message and
// details are read; the second and fourth texts are kept as given.
struct ToolFailureRecord {
  std::string code;
  std::string second;
  std::string message;
  std::string fourth;
  std::optional<Json> details;
  friend bool operator==(const ToolFailureRecord&, const ToolFailureRecord&) = default;
};

// what() is the failure's text.
class ToolCallError : public spec::CatalogueFailure {
 public:
  struct InvalidInput {
    std::string reason;
  };
  // `source` is the nested failure behind it, a delegated run's for example.
  struct CallFailed {
    std::string reason;
    std::exception_ptr source;
  };
  struct StructuredFailure {
    ToolFailureRecord record;
  };
  struct InvalidOutput {
    std::string reason;
  };
  struct NameTaken {
    std::string name;
  };
  struct NotRegistered {
    std::string name;
    std::vector<std::string> available;
  };
  using Failure = std::variant<InvalidInput, CallFailed, StructuredFailure, InvalidOutput, NameTaken, NotRegistered>;

  explicit ToolCallError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error: a "VELK_TOOL_" code, or for a structured failure
  // whose code is the catalogue's, that very error.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

// "DRUNE_TOOL_422_INPUT", "DRUNE_TOOL_500_CALL", the record's own code for a
// structured failure, "DRUNE_TOOL_500_OUTPUT", "DRUNE_TOOL_409_NAME_TAKEN",
// "DRUNE_TOOL_404_NOT_REGISTERED".
std::string tool_error_code(const ToolCallError& error);

}  // namespace velk::agent
