#pragma once

// A validated prompt: exactly one native request with its literal model,
// declared variables, structured-output declaration, explicit provider and
// the authored form it was built from.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/provider_name.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/media_kind.hpp"

namespace velk::spec {

// The output schema a native request declares, with the name recorded for it.
struct ResponseType {
  std::string name;
  Json schema;
  friend bool operator==(const ResponseType&, const ResponseType&) = default;
};

struct PromptSpec {
  drune::ProviderRequest request;
  // The authored model id, unchanged; for request kinds with a model it is
  // also the request's model.
  std::string model;
  // Declared text variables: distinct, in order of first occurrence.
  std::vector<std::string> variables;
  // Declared media variables not yet bound.
  std::vector<std::string> media_variables;
  // The kind declared for each media variable of a portable prompt.
  std::vector<std::pair<std::string, MediaKind>> media_kinds;
  std::optional<ResponseType> response_type;
  // The provider the authored prompt names; absent when it names none.
  std::optional<drune::ProviderName> provider;
  // The authored form, kept until the request changes.
  std::optional<AuthoredPrompt> authored;
};

}  // namespace velk::spec
