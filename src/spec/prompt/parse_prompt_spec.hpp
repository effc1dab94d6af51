#pragma once

#include <string_view>

#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// Reads an authored prompt written as JSON or YAML, compiles it and checks
// its variable names. Every failure is the VelkError VELK_SPEC_400_VALIDATION
// "failed to parse prompt spec JSON" (or YAML) whose details hold the
// failure's text as "source".
PromptSpec parse_prompt_spec(PromptFileFormat format, std::string_view text);

}  // namespace velk::spec
