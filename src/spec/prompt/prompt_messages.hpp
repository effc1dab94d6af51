#pragma once

#include <optional>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/prompt/portable_message.hpp"

namespace velk::spec {

// The `messages` of an authored prompt: null is no list; otherwise an array
// of messages, each an object of exactly `role` and `content` or the array
// [role, content]. The first message that fails ends the read.
using PromptMessagesCodec = record::OptionalCodec<record::ListCodec<record::Codec<PortableMessage>>>;

// Throws ReadError with the failing message's text.
std::optional<std::vector<PortableMessage>> read_prompt_messages(const Json& value);

}  // namespace velk::spec
