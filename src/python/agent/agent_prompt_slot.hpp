#pragma once

// The agent's prompt slot and how the constructor resolves it.

#include "spec/common/inlineable_ref.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// How an agent's prompt was given: a card reference, a sibling reference, a
// validated prompt written inline, or a local path. Read and written as an
// Agent card's `prompt` is.
using AgentPromptSlot = spec::InlineableRef<spec::PromptSpec>;
using AgentPromptSlotCodec = spec::InlineableRefCodec<spec::PromptSpec, spec::InlinePromptCodec>;

// The prompt an agent runs with: a copy of an inline prompt. A card or
// sibling reference is not resolved here and fails with
// prompt_card_not_found_error (a sibling reports the reference it holds); a
// local path fails with unresolved_prompt_path_error.
spec::PromptSpec resolve_prompt_slot(const AgentPromptSlot& slot);

}  // namespace velk::python
