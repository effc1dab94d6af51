#pragma once

// The failures of saving, loading and registering an agent as an Agent card
// and of resolving its prompt card.

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::agent {

// what() is the error's text.
class AgentCardError : public spec::CatalogueFailure {
 public:
  struct Validation {
    std::string message;
  };
  struct MissingName {};
  struct MissingVersion {};
  struct PromptCardNotFound {
    spec::CardRef card_ref;
  };
  struct RuntimeLocalToolNotFound {
    std::string name;
    std::vector<std::string> available;
  };
  // The names travel in the details only.
  struct RuntimeLocalToolsNotRegistrable {
    std::vector<std::string> tool_names;
  };
  // `source` is the failure's message.
  struct Io {
    std::string path;
    std::string source;
  };
  // `source` is the YAML reader's or writer's message.
  struct Yaml {
    std::string source;
  };
  using Failure = std::variant<Validation, MissingName, MissingVersion, PromptCardNotFound, RuntimeLocalToolNotFound,
                               RuntimeLocalToolsNotRegistrable, Io, Yaml>;

  explicit AgentCardError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error: a "VELK_AGENT_" kind (Io and Yaml share Validation's),
  // the text as message and the variant's details in their fixed order.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

}  // namespace velk::agent
