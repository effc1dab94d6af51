#include "spec/kinds/agent_run_config.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<AgentRunConfigSpec>) {
  using namespace velk::record;
  using Usize = OptionalCodec<MachineSizeCodec>;
  static const RecordSpec spec("AgentRunConfigSpec", Unknown::Ignore,
                               {
                                   optional<&AgentRunConfigSpec::max_iterations>("max_iterations"),
                                   optional<&AgentRunConfigSpec::tool_concurrency_cap, Usize>("tool_concurrency_cap"),
                                   optional<&AgentRunConfigSpec::session_recent_limit, Usize>("session_recent_limit"),
                                   optional<&AgentRunConfigSpec::timeout_ms>("timeout_ms"),
                               });
  return spec;
}

}  // namespace velk::spec
