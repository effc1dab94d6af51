#include "spec/prompt/prompt_slot_text.hpp"

#include "base/record/record.hpp"
#include "spec/prompt/prompt_card_spec.hpp"

namespace velk::spec {

InlineableRef<PromptSpec> read_prompt_slot_text(std::string_view text) {
  return record::read_from_text<InlineableRef<PromptSpec>, InlineableRefCodec<PromptSpec, InlinePromptCodec>>(text);
}

}  // namespace velk::spec
