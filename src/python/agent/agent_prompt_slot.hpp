#pragma once

// The agent's prompt slot and how the constructor resolves it.

#include <string_view>

#include "spec/common/inlineable_ref.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// How an agent's prompt was given: a card reference, a sibling reference, a
// validated prompt written inline, or a local path. Read and written as an
// Agent card's `prompt` is.
using AgentPromptSlot = spec::InlineableRef<spec::PromptSpec>;
using AgentPromptSlotCodec = spec::InlineableRefCodec<spec::PromptSpec, spec::InlinePromptCodec>;

// The slot read from one JSON document: the value is read whole first, then
// the forms are tried in the order card, sibling, inline, path, and only
// space, tab, line feed and carriage return may follow it. Throws ReadError:
// a syntax error or trailing characters with " at line L column C"; a value
// no form reads "data did not match any variant of untagged enum
// InlineableRef", without a place, whatever follows it. Each caller wraps
// the reader's text in its own error.
AgentPromptSlot read_prompt_slot_text(std::string_view text);

// The prompt an agent runs with: a copy of an inline prompt. A card or
// sibling reference is not resolved here and fails with
// prompt_card_not_found_error (a sibling reports the reference it holds); a
// local path fails with unresolved_prompt_path_error.
spec::PromptSpec resolve_prompt_slot(const AgentPromptSlot& slot);

}  // namespace velk::python
