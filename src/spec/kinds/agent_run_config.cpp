#include "spec/kinds/agent_run_config.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<AgentRunConfigSpec>) {
  using namespace velk::record;
  using Usize = OptionalCodec<MachineSizeCodec>;
  static const RecordSpec spec(
      "AgentRunConfigSpec", Unknown::Ignore,
      {
          leave_off(optional<&AgentRunConfigSpec::max_iterations>("max_iterations")),
          leave_off(optional<&AgentRunConfigSpec::tool_concurrency_cap, Usize>("tool_concurrency_cap")),
          leave_off(optional<&AgentRunConfigSpec::session_recent_limit, Usize>("session_recent_limit")),
          leave_off(optional<&AgentRunConfigSpec::timeout_ms>("timeout_ms")),
      });
  return spec;
}

}  // namespace velk::spec
