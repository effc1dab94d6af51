#include "python/agent/agent_metadata.hpp"

#include <optional>
#include <string_view>

#include "python/agent/agent_argument_errors.hpp"
#include "spec/common/metadata_rules.hpp"

namespace velk::python {

namespace {

using AgentMetadataEntryRule = std::optional<spec::MetadataRuleError> (*)(std::string_view, std::string_view);

AgentMetadataMap agent_metadata_checked(AgentMetadataMap entries, AgentMetadataEntryRule rule) {
  for (const auto& [key, value] : entries) {
    if (const auto fault = rule(key, value)) {
      throw agent_invalid_argument_error("metadata", spec::metadata_rule_message(*fault));
    }
  }
  return entries;
}

}  // namespace

AgentMetadataMap validate_agent_labels(AgentMetadataMap labels) {
  return agent_metadata_checked(std::move(labels), &spec::label_entry_fault);
}

AgentMetadataMap validate_agent_annotations(AgentMetadataMap annotations) {
  return agent_metadata_checked(std::move(annotations), &spec::annotation_entry_fault);
}

}  // namespace velk::python
