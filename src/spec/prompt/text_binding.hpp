#pragma once

// Binding text variables into a prompt's native request: the placeholders
// `${name}` and `{{name}}` in the strings of the request's envelope are
// replaced and the envelope is read back, so that the bound request passes
// the same readers as any other.

#include <functional>
#include <span>
#include <string_view>
#include <unordered_set>

#include "base/value/json.hpp"
#include "base/value/key_hash.hpp"
#include "spec/prompt/placeholder_substitution.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

// The names a list of bindings gives values to, found by hash.
using BoundNames = std::unordered_set<std::string_view, json::NameHash, std::equal_to<>>;
BoundNames bound_names(std::span<const TextBinding> bindings);

// Rewrites every string of `value` (member names excepted). For each binding
// in order, every `${name}` and then every `{{name}}` is replaced, left to
// right; inserted text is not scanned again for the same pattern, but later
// patterns and bindings see it.
void substitute_placeholders(Json& value, std::span<const TextBinding> bindings);

// Binds the variables into `prompt`: its request is replaced by the one
// read back from its envelope once every string of the envelope has been
// rewritten as substitute_placeholders does; its authored form is dropped
// and the bound names leave its list of text variables. Throws
// PromptSpecError (Serialize when the request cannot be written, Deserialize
// when the rewritten envelope does not read back); the prompt is then left
// unchanged.
void bind_text_variables(PromptSpec& prompt, std::span<const TextBinding> bindings);

}  // namespace velk::spec
