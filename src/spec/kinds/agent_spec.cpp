#include "spec/kinds/agent_spec.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<AgentSpec>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "AgentSpec", Unknown::Refuse,
      {
          required<&AgentSpec::prompt, InlineableRefCodec<PromptSpec, InlinePromptCodec>>("prompt"),
          required<&AgentSpec::execution_route>("execution_route"),
          defaulted<&AgentSpec::tool_names>("tool_names"),
          defaulted<&AgentSpec::run_config>("run_config"),
          defaulted<&AgentSpec::verified_by>("verified_by"),
      });
  return spec;
}

bool operator==(const AgentSpec& left, const AgentSpec& right) {
  return record::write_value(left) == record::write_value(right);
}

}  // namespace velk::spec
