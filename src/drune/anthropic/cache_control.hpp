#pragma once

#include <optional>
#include <string>

#include "base/record/record.hpp"

namespace velk::drune {

// The prompt-cache marker of a content block, a system block or a tool. Its
// texts are carried as written and never examined.
struct AnthropicCacheControl {
  std::string kind;  // wire member "type"
  std::optional<std::string> ttl;
  friend bool operator==(const AnthropicCacheControl&, const AnthropicCacheControl&) = default;
};

const record::RecordSpec& describe(record::Tag<AnthropicCacheControl>);

}  // namespace velk::drune
