#pragma once

// The questions an opened hydrated state answers from memory: by alias or
// by CardRef key. A key that a validated index should hold but does not is
// reported as VELK_SDK_400_INVALID_STATE_BUNDLE, never assumed away.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cards/card.hpp"
#include "client/state/state_index.hpp"
#include "client/state/velk_state.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// The CardRef key of an alias. Unknown: VELK_SDK_404_UNKNOWN_ALIAS
// "VelkState alias \"<alias>\" is not known" (the alias as a quoted
// literal) {alias, available_aliases: every alias, ascending}.
const std::string& state_alias_to_key(const HydratedStateIndex& index, const std::string& alias);

// By key: "validated CardRef key points to a missing reference"
// {card_ref_key}.
const spec::CardRef& state_card_by_key(const HydratedStateIndex& index, const std::string& key);

struct ResolvedCard {
  const std::string& key;
  const spec::CardRef& card_ref;
};

// state_alias_to_key, then state_card_by_key, whose failure becomes
// "validated alias points to a missing Card reference" {alias,
// card_ref_key}.
ResolvedCard resolve_state_card(const HydratedStateIndex& index, const std::string& alias);

// "validated CardRef key points to a missing Card" {card_ref_key}.
const cards::Card& state_card_envelope_by_key(const HydratedStateIndex& index, const std::string& key);
// "validated CardRef key points to missing aliases" {card_ref_key}.
const std::vector<std::string>& state_aliases_by_key(const HydratedStateIndex& index, const std::string& key);
// "validated CardRef key points to missing artifacts" {card_ref_key}.
const std::vector<HydratedArtifact>& state_artifacts_by_key(const HydratedStateIndex& index, const std::string& key);
// The card's artifact directory, or nullptr for a card without artifacts;
// a key naming no card: "validated CardRef key points to a missing
// reference" {card_ref_key}.
const std::filesystem::path* state_artifact_dir_by_key(const HydratedStateIndex& index, const std::string& key);

// What a state hands out of an artifact: its local path stays inside.
struct ArtifactDescriptor {
  std::string relative_path;
  std::string sha256;
  std::uint64_t size_bytes = 0;
  std::optional<std::string> content_type;

  friend bool operator==(const ArtifactDescriptor&, const ArtifactDescriptor&) = default;
};

// One step over an artifact list at a time.
class ArtifactCursor {
 public:
  explicit ArtifactCursor(std::span<const HydratedArtifact> artifacts) : artifacts_(artifacts) {}
  std::span<const HydratedArtifact> remaining() const { return artifacts_.subspan(next_); }
  void advance() { ++next_; }

 private:
  std::span<const HydratedArtifact> artifacts_;
  std::size_t next_ = 0;
};

// The next descriptor, or none at the end. An artifact whose relative path
// breaks the artifact-path rules stops the walk: VelkError
// VELK_REGISTRY_400_UNRESOLVED_PATH_REF with the rule's text and details {}.
std::optional<ArtifactDescriptor> next_artifact_descriptor(ArtifactCursor& cursor);

// The reference's uid; without one: "a hydrated Card reference carries no
// UID" {card_ref}.
std::string state_card_uid(const spec::CardRef& ref);

// A run of one card of a state.
struct StateRun {
  std::string run_id;  // UUIDv7, lower-case hyphenated
  std::string alias;
  spec::CardRef card_ref;
  VelkState state;
};

// Resolves the alias (its failures first: no run id is minted), then a new
// run with a fresh UUIDv7.
StateRun open_state_run(const VelkState& state, const std::string& alias);

// The uid of the run's card (state_card_uid) and the run id.
std::pair<std::string, std::string> require_card_uid(const StateRun& run);

// The Agent card an alias names, with its Prompt card: state_alias_to_key,
// state_card_by_key, a kind check (VELK_SDK_400_CARD_KIND_MISMATCH "alias
// `<alias>` is not a Agent Card" {alias, expected_kind, actual_kind,
// card_ref}), then state_agent_prompt.
AgentWithPrompt state_agent_card(const HydratedStateIndex& index, const std::string& alias);

}  // namespace velk::client
