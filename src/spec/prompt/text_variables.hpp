#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drune/envelope/provider_request.hpp"

namespace velk::spec {

// The names of the text placeholders `${name}` and `{{name}}` in `text`,
// matched left to right without overlap, each name once in order of first
// occurrence. Names are ASCII identifiers.
std::vector<std::string> find_text_variables(std::string_view text);

// The text variables of a request: every placeholder in its compact JSON
// envelope, member names included.
std::vector<std::string> collect_text_variables(const drune::ProviderRequest& request);

}  // namespace velk::spec
