#pragma once

// The Agent card methods of the Python `Agent` class, over the native
// agent: writing it as an Agent card (JSON text, a typed AgentCard) and
// making one from an Agent card (JSON text, a YAML file). validate_registrable,
// to_yaml_string and save are the native entries themselves
// (agent::validate_registrable, agent::write_agent_card_yaml,
// agent::save_agent_card). Failures are thrown for the module's translator.

#include <string>
#include <string_view>

#include "agent/agent.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/file_system_path.hpp"

namespace velk::python {

// The agent's card envelope as compact JSON text. Throws AgentCardError
// MissingName or MissingVersion, and for every failure of the envelope or
// its writer the internal error {"boundary": "drune_agent_python"} whose
// message is the failure's text.
std::string agent_card_json(const agent::Agent& agent);

// The agent as `velk._velk.cards.agent.AgentCard`: agent_card_json's text
// handed to that class's `_from_draft_json`, looked up at each call; its
// result is returned as it is. A Python failure on the way (no module, no
// class, the method raising) is thrown as the platform error it carries.
Ref agent_card_object(const agent::Agent& agent);

// A new agent from an Agent card envelope's JSON text (read_agent_card_json,
// then agent_from_card with the prompt slot's resolution).
agent::Agent agent_from_card_json(std::string_view data);

// A new agent from a YAML Agent card file (read_agent_card_yaml_file, then
// agent_from_card).
agent::Agent agent_from_card_file(const FileSystemPath& path);

}  // namespace velk::python
