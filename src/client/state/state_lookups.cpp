#include "client/state/state_lookups.hpp"

#include "base/text/debug.hpp"
#include "client/state/bundle_error.hpp"
#include "spec/identity/artifact_path.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/uuid_v7.hpp"

namespace velk::client {

namespace {

template <typename Map>
const typename Map::mapped_type& by_key(const Map& map, const std::string& key, const char* message) {
  const auto found = map.find(key);
  if (found == map.end()) throw invalid_state_bundle_error(message, Json{{"card_ref_key", key}});
  return found->second;
}

constexpr const char* kMissingReference = "validated CardRef key points to a missing reference";

}  // namespace

const std::string& state_alias_to_key(const HydratedStateIndex& index, const std::string& alias) {
  const auto found = index.alias_index.find(alias);
  if (found != index.alias_index.end()) return found->second;
  Json available = Json::array();
  for (const auto& entry : index.alias_index) available.push_back(entry.first);
  throw spec::VelkError(spec::VelkErrorKind::SdkUnknownAlias,
                        "VelkState alias " + text::debug_quoted(alias) + " is not known",
                        Json{{"alias", alias}, {"available_aliases", std::move(available)}});
}

const spec::CardRef& state_card_by_key(const HydratedStateIndex& index, const std::string& key) {
  return by_key(index.card_refs_by_key, key, kMissingReference);
}

ResolvedCard resolve_state_card(const HydratedStateIndex& index, const std::string& alias) {
  const std::string& key = state_alias_to_key(index, alias);
  const auto found = index.card_refs_by_key.find(key);
  if (found == index.card_refs_by_key.end()) {
    throw invalid_state_bundle_error("validated alias points to a missing Card reference",
                                     Json{{"alias", alias}, {"card_ref_key", key}});
  }
  return ResolvedCard{.key = key, .card_ref = found->second};
}

const cards::Card& state_card_envelope_by_key(const HydratedStateIndex& index, const std::string& key) {
  return by_key(index.envelopes_by_key, key, "validated CardRef key points to a missing Card");
}

const std::vector<std::string>& state_aliases_by_key(const HydratedStateIndex& index, const std::string& key) {
  return by_key(index.aliases_by_key, key, "validated CardRef key points to missing aliases");
}

const std::vector<HydratedArtifact>& state_artifacts_by_key(const HydratedStateIndex& index, const std::string& key) {
  return by_key(index.artifacts_by_key, key, "validated CardRef key points to missing artifacts");
}

const std::filesystem::path* state_artifact_dir_by_key(const HydratedStateIndex& index, const std::string& key) {
  state_card_by_key(index, key);
  const auto found = index.artifact_dirs_by_key.find(key);
  return found == index.artifact_dirs_by_key.end() ? nullptr : &found->second;
}

std::optional<ArtifactDescriptor> next_artifact_descriptor(ArtifactCursor& cursor) {
  if (cursor.remaining().empty()) return std::nullopt;
  const HydratedArtifact& artifact = cursor.remaining().front();
  try {
    spec::check_artifact_path(artifact.relative_path);
  } catch (const spec::ArtifactPathError& error) {
    throw spec::VelkError(spec::VelkErrorKind::RegistryUnresolvedPathRef, error.what(), Json::object());
  }
  cursor.advance();
  return ArtifactDescriptor{
      .relative_path = artifact.relative_path,
      .sha256 = artifact.sha256,
      .size_bytes = artifact.size_bytes,
      .content_type = artifact.content_type,
  };
}

std::string state_card_uid(const spec::CardRef& ref) {
  if (!ref.uid) {
    throw invalid_state_bundle_error("a hydrated Card reference carries no UID",
                                     Json{{"card_ref", spec::card_ref_to_json_value(ref)}});
  }
  return ref.uid->text();
}

StateRun open_state_run(const VelkState& state, const std::string& alias) {
  const ResolvedCard resolved = resolve_state_card(*state.index, alias);
  return StateRun{
      .run_id = spec::new_uuid_v7(),
      .alias = alias,
      .card_ref = resolved.card_ref,
      .state = state,
  };
}

std::pair<std::string, std::string> require_card_uid(const StateRun& run) {
  return {state_card_uid(run.card_ref), run.run_id};
}

AgentWithPrompt state_agent_card(const HydratedStateIndex& index, const std::string& alias) {
  const std::string& key = state_alias_to_key(index, alias);
  const spec::CardRef& card_ref = state_card_by_key(index, key);
  if (card_ref.kind != spec::CardKind::Agent) {
    throw spec::VelkError(spec::VelkErrorKind::SdkCardKindMismatch, "alias `" + alias + "` is not a Agent Card",
                          Json{{"alias", alias},
                               {"expected_kind", "Agent"},
                               {"actual_kind", spec::card_kind_name(card_ref.kind)},
                               {"card_ref", spec::card_ref_to_json_value(card_ref)}});
  }
  return state_agent_prompt(index.typed_cards, key);
}

}  // namespace velk::client
