#pragma once

// What a hook learns about the run it is called from.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "agent/conversation/conversation_turn.hpp"

namespace velk::agent {

struct CallbackContext {
  std::string agent_id;
  std::optional<std::string> session_id;
  // Zero-based.
  std::uint32_t iteration = 0;
  // The conversation when the context was made; never changed afterwards,
  // so a hook may keep it.
  std::shared_ptr<const Conversation> conversation;
};

}  // namespace velk::agent
