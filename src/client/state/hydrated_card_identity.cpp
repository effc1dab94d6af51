#include "client/state/hydrated_card_identity.hpp"

#include "client/registry/bundle_path.hpp"
#include "client/state/bundle_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::client {

namespace {

[[noreturn]] void throw_identity_error(std::string message, const std::filesystem::path& card_path) {
  throw invalid_state_bundle_error(std::move(message), Json{{"path", path_json_text(card_path)}});
}

}  // namespace

spec::CardRef hydrated_card_ref(const cards::Card& card, const std::filesystem::path& card_path) {
  const cards::Metadata& metadata = card.metadata;
  if (!metadata.version || metadata.version->kind != spec::RegisterVersion::Kind::Pin) {
    throw_identity_error("hydrated Card is missing an exact version pin", card_path);
  }
  if (!metadata.space) throw_identity_error("hydrated Card is missing a resolved space", card_path);
  if (!metadata.uid) throw_identity_error("hydrated Card is missing its required UID", card_path);
  return spec::CardRef{
      .kind = card.kind,
      .name = metadata.name,
      .version = spec::VersionBlock::parse(metadata.version->text),
      .space = metadata.space,
      .uid = metadata.uid,
  };
}

void check_alias_safe(std::string_view alias) {
  if (!is_confined_path_component(alias))
    throw invalid_state_bundle_error("hydrated bundle contains an unsafe alias", Json{{"alias", alias}});
}

std::string card_ref_key(const spec::CardRef& ref) { return spec::fmt_card_ref(ref); }

Json card_identity_json(const cards::Card& card) {
  const cards::Metadata& metadata = card.metadata;
  Json identity = Json::object();
  identity["kind"] = spec::card_kind_name(card.kind);
  identity["name"] = metadata.name.text();
  identity["version"] = metadata.version ? Json(metadata.version->text) : Json();
  identity["space"] = metadata.space ? Json(metadata.space->text()) : Json();
  identity["uid"] = metadata.uid ? Json(metadata.uid->text()) : Json();
  return identity;
}

}  // namespace velk::client
