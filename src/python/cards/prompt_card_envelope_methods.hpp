#pragma once

// What `PromptCard` becomes and is rebuilt from: its envelope as a dict,
// compact JSON text, a prompt card file and its text form; its content
// hash and declared parameters; its identity as a `CardRef`.

#include <string>
#include <vector>

#include "python/binding/ref.hpp"
#include "python/cards/prompt_card_class.hpp"
#include "python/convert/file_system_path.hpp"

namespace velk::python {

// The envelope (prompt_holder_envelope of the held check, whose refusals
// pass as they are) as a dict in the writer's member order, and as compact
// JSON text (also `_to_card_envelope_json`).
Ref prompt_card_model_dump(const PromptCardObject& holder);
std::string prompt_card_model_dump_json(const PromptCardObject& holder);

// write_prompt_card_file of that envelope: JSON or YAML by the extension.
void prompt_card_save(const PromptCardObject& holder, FileSystemPath path);

// The identity as a new `CardRef` (the prompt is not checked).
Ref prompt_card_as_card_ref(const PromptCardObject& holder);

// str(): the envelope as indented JSON, or "PromptCard(invalid=[CODE]
// message)" for a card that is no valid envelope.
std::string prompt_card_str(const PromptCardObject& holder);

// The card's prompt checked as its spec (prompt_to_checked_spec, whose
// VelkError passes), then: "sha256:" and the digest of its canonical
// authored form; its declared text variables in order; whether it
// declares none.
std::string prompt_card_content_hash(const PromptCardObject& holder);
std::vector<std::string> prompt_card_parameters(const PromptCardObject& holder);
bool prompt_card_is_fully_bound(const PromptCardObject& holder);

// A holder from a complete envelope's JSON text (read_card_envelope_json,
// then prompt_card_from_envelope; no default is filled).
PromptCardObject prompt_card_model_validate_json(std::string json_string);

// A holder from a prompt card file (read_prompt_card_file, then
// prompt_card_from_envelope): `load` and `from_path`.
PromptCardObject prompt_card_from_path(FileSystemPath path);

}  // namespace velk::python
