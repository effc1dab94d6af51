#pragma once

#include <cstdint>
#include <optional>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/machine_size_codec.hpp"

namespace velk::spec {

// The limits of an agent's run. Unset limits stay unset: the reader puts
// in no default.
struct AgentRunConfigSpec {
  std::optional<std::uint32_t> max_iterations;
  std::optional<std::uint64_t> tool_concurrency_cap;
  std::optional<std::uint64_t> session_recent_limit;
  std::optional<std::uint64_t> timeout_ms;

  // No limit set: a spec leaves the whole member out.
  bool empty() const { return !max_iterations && !tool_concurrency_cap && !session_recent_limit && !timeout_ms; }

  friend bool operator==(const AgentRunConfigSpec&, const AgentRunConfigSpec&) = default;
};

// An object (other members skipped) or an array of up to four limits; null
// and every other value are refused as "struct AgentRunConfigSpec".
const record::RecordSpec& describe(record::Tag<AgentRunConfigSpec>);

}  // namespace velk::spec
