#pragma once

// The label and annotation rules of an agent, applied to the maps its
// constructor receives.

#include <map>
#include <string>

namespace velk::python {

// Labels or annotations, ordered by key (byte-wise).
using AgentMetadataMap = std::map<std::string, std::string>;

// Returns the entries unchanged when each passes the label rules
// (spec::label_entry_fault); otherwise throws the invalid-argument error for
// the argument "metadata" whose reason is the first failing entry's rule
// message. Nothing is dropped or trimmed.
AgentMetadataMap validate_agent_labels(AgentMetadataMap labels);

// The same with the annotation rules (spec::annotation_entry_fault).
AgentMetadataMap validate_agent_annotations(AgentMetadataMap annotations);

}  // namespace velk::python
