#pragma once

#include <optional>
#include <string_view>

#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

// A literal model id: not blank after trimming Unicode white space, no
// control characters, no "${" or "{{". Throws PromptSpecError (field
// "model").
void validate_model_id(std::string_view model);

// The output schema a native request declares, where its kind can carry one.
std::optional<ResponseType> native_response_type(const drune::ProviderRequest& request);

// Compiles an authored prompt into a PromptSpec holding one native request.
// Throws PromptSpecError; the input is never changed.
PromptSpec validate_prompt(const AuthoredPrompt& authored);

}  // namespace velk::spec
