#pragma once

#include <string_view>

#include "spec/common/inlineable_ref.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// An Agent's prompt slot read from one JSON document: the value is read
// whole first, then the forms are tried in the order card, sibling, inline
// (an authored prompt, validated at once), path; only space, tab, line feed
// and carriage return may follow it. Throws ReadError: a syntax error or
// trailing characters with " at line L column C"; a value no form reads
// "data did not match any variant of untagged enum InlineableRef", without a
// place, whatever follows it. Callers wrap the text in their own error.
InlineableRef<PromptSpec> read_prompt_slot_text(std::string_view text);

}  // namespace velk::spec
