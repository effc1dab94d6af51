#pragma once

// The Agent card documents an agent is written as and read back from:
// compact JSON text, and YAML text and files in the card document layout.

#include <filesystem>
#include <string>
#include <string_view>

#include "agent/agent.hpp"
#include "cards/agent_card_envelope.hpp"

namespace velk::agent {

// The card's envelope (validate_card_metadata) as compact JSON text. Throws
// WriteError: a refused metadata member, with the platform error's text
// ("[VELK_AGENT_422_VALIDATION] metadata.space is required and cannot be
// empty"), a prompt without an authored form, a path reference that is not
// UTF-8; json::ValueTooDeepError for a held value nested too deeply.
std::string write_agent_card_json(const cards::AgentCard& card);

// The agent's card (project_agent_card) as one YAML document. Throws
// AgentCardError: MissingName or MissingVersion, else Yaml with the text of
// the failure of the envelope or of its writer.
std::string write_agent_card_yaml(const Agent& agent);

// Writes write_agent_card_yaml's document to `path`, creating the missing
// directories above it first; the file is replaced whole by
// fs::write_file_atomically (an existing file keeps its mode, a link is
// written through to its target). Throws AgentCardError: the
// projection's and the writer's failures before anything on disk is
// touched, then Io naming the directory or the file that failed.
void save_agent_card(const Agent& agent, const std::filesystem::path& path);

// An Agent card envelope from JSON text (white space around it allowed):
// the envelope, its apiVersion, its spec read for its kind, the Agent card
// checks (validate_agent_card_envelope), then nothing but white space after
// it. Every failure throws AgentLoopError InvalidArgument for "json" whose
// reason is the failure's text, with its line and column when it has them.
cards::AgentCard read_agent_card_json(std::string_view text);

// An Agent card envelope from a YAML file holding one document, checked as
// read_agent_card_json checks it. Throws AgentCardError: Io when the file
// cannot be read or is not UTF-8 (the path shown with U+FFFD for bytes that
// are not UTF-8), Yaml with the failure's text otherwise.
cards::AgentCard read_agent_card_yaml_file(const std::filesystem::path& path);

}  // namespace velk::agent
