#pragma once

// Failures of the prompt layer as platform errors, and the small checks of
// prompt files and variable names that produce the card side's own errors.

#include <optional>
#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

enum class PromptFileFormat { Json, Yaml };

// "invalid variable name: <name>" with the details {"name": name}.
VelkError invalid_variable_name_error(std::string_view name);

// Every text variable name, then every media variable name, must be an
// ASCII identifier. Throws the VelkError of the first that is not.
void check_variable_names(const PromptSpec& prompt);

// "json" (any ASCII case) is Json, "yml" and "yaml" are Yaml. Throws the
// VelkError of an unsupported extension (none when absent).
PromptFileFormat prompt_file_format_from_extension(std::optional<std::string_view> extension);

// Puts a compiled prompt through its authored form, validation and the
// variable-name check again; gives the freshly compiled prompt. Throws
// VelkError.
PromptSpec prompt_to_checked_spec(const PromptSpec& prompt);

// The specification a Prompt card's envelope holds for the prompt: the
// prompt checked as prompt_to_checked_spec checks it, and the authored form
// prompt_to_spec gives for the checked prompt, found with the check's one
// validation. Throws VelkError.
AuthoredPrompt prompt_to_checked_authored(const PromptSpec& prompt);

}  // namespace velk::spec
