#pragma once

// The native prompt specification, as far as variable binding and rendering
// touch it.

#include <memory>
#include <string>
#include <vector>

#include "drune/envelope/provider_request.hpp"

namespace velk::drune {

// The authored, portable form from which a native request was built; the
// prompt layer defines it. Binding only drops it.
struct AuthoredPrompt;

struct Prompt {
  ProviderRequest request;
  // Declared variable names in declaration order: rendering needs a binding
  // for every text variable and refuses while a media variable is declared.
  std::vector<std::string> text_variables;
  std::vector<std::string> media_variables;
  // The authored form the request was built from, while it still holds.
  std::shared_ptr<const AuthoredPrompt> authored;
};

}  // namespace velk::drune
