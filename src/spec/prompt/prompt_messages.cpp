#include "spec/prompt/prompt_messages.hpp"

namespace velk::spec {

std::optional<std::vector<PortableMessage>> read_prompt_messages(const Json& value) {
  return record::read_from_value<std::optional<std::vector<PortableMessage>>, PromptMessagesCodec>(value);
}

}  // namespace velk::spec
