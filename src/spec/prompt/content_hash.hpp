#pragma once

#include <string>

#include "base/value/json.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// "sha256:" and the 64 lowercase hex digits of the SHA-256 digest of the
// canonical JSON of the prompt's checked authored form (its members that are
// set, floats that are not finite as null). Throws the
// VelkError of the prompt checks.
std::string prompt_content_hash(const PromptSpec& prompt);

}  // namespace velk::spec
