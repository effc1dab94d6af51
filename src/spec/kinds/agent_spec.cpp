#include "spec/kinds/agent_spec.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<AgentSpec>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "AgentSpec", Unknown::Refuse,
      {
          required<&AgentSpec::prompt, InlineableRefCodec<PromptSpec, InlinePromptCodec>>("prompt"),
          required<&AgentSpec::execution_route>("execution_route"),
          defaulted_unless_empty<&AgentSpec::tool_names>("tool_names"),
          defaulted_unless_empty<&AgentSpec::run_config>("run_config"),
          defaulted_unless_empty<&AgentSpec::verified_by>("verified_by"),
      });
  return spec;
}

bool operator==(const AgentSpec& left, const AgentSpec& right) {
  return record::write_value(left) == record::write_value(right);
}

Json agent_spec_to_json_value(const AgentSpec& spec) { return record::write_value(spec); }

void write_agent_spec_json(const AgentSpec& spec, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  record::Codec<AgentSpec>::write(sink, spec);
}

}  // namespace velk::spec
