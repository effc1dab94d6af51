#include "spec/kinds/agent_run_config.hpp"

namespace velk::spec {

AgentRunConfigSpec read_run_config(const Json& value) { return record::read_from_value<AgentRunConfigSpec>(value); }

}  // namespace velk::spec
