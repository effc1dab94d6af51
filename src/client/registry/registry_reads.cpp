#include "client/registry/registry_reads.hpp"

#include <utility>

#include "client/admin/path_segment.hpp"
#include "client/admin/query_path.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/filter/filter_render.hpp"

namespace velk::client {
namespace {

spec::VelkError registry_failure(spec::VelkErrorKind kind, std::string message) {
  return spec::VelkError(kind, std::move(message), Json::object());
}

spec::VelkError identity_mismatch() {
  return registry_failure(spec::VelkErrorKind::RegistryCardRefUidNotResolvableHere,
                          "the server response does not match the requested Card UID identity");
}

const spec::SpaceName& exact_space(const spec::CardRef& ref) {
  if (!ref.space) {
    throw registry_failure(spec::VelkErrorKind::RegistryInvalidCardSpec, "exact CardRef is missing its resolved space");
  }
  return *ref.space;
}

// The reply's version text when it is an exact pin.
std::optional<std::string> exact_version(const cards::Metadata& metadata) {
  if (!metadata.version || metadata.version->kind != spec::RegisterVersion::Kind::Pin) return std::nullopt;
  return metadata.version->text;
}

std::optional<std::string> reply_space(const cards::Metadata& metadata) {
  if (!metadata.space) return std::nullopt;
  return metadata.space->text();
}

std::optional<std::string> reply_uid(const cards::Metadata& metadata) {
  if (!metadata.uid) return std::nullopt;
  return metadata.uid->text();
}

// A wanted member the reply must carry with the same text.
bool carries(const std::optional<std::string>& replied, std::string_view wanted) {
  return replied && *replied == wanted;
}

bool matches_name(const cards::Card& card, spec::CardKind kind, std::string_view space, std::string_view name,
                  std::string_view version) {
  return card.kind == kind && carries(reply_space(card.metadata), space) && card.metadata.name.text() == name &&
         carries(exact_version(card.metadata), version);
}

bool matches_selector(const cards::Card& card, const spec::CardSelector& selector) {
  if (const auto* named = std::get_if<spec::CardSelectorByName>(&selector)) {
    return !named->version || matches_name(card, named->kind, named->space, named->name, *named->version);
  }
  if (const auto* exact = std::get_if<spec::CardSelectorExact>(&selector)) {
    const spec::CardRef& ref = exact->ref;
    return matches_name(card, ref.kind, exact_space(ref).text(), ref.name.text(), ref.version.text()) &&
           (!ref.uid || carries(reply_uid(card.metadata), ref.uid->text()));
  }
  const auto& by_uid = std::get<spec::CardSelectorByUid>(selector);
  return card.kind == by_uid.kind && carries(reply_uid(card.metadata), by_uid.uid) &&
         (!by_uid.space || carries(reply_space(card.metadata), *by_uid.space)) &&
         (!by_uid.name || card.metadata.name.text() == *by_uid.name) &&
         (!by_uid.version || carries(exact_version(card.metadata), *by_uid.version));
}

// The path that reads (and deletes) the selected card.
std::string selector_path(const spec::CardSelector& selector) {
  if (const auto* named = std::get_if<spec::CardSelectorByName>(&selector)) {
    if (!named->version) return card_latest_path(named->kind, named->space, named->name);
    return card_by_ref_path(named->kind, named->space, named->name, *named->version);
  }
  if (const auto* exact = std::get_if<spec::CardSelectorExact>(&selector)) {
    const spec::CardRef& ref = exact->ref;
    return card_by_ref_path(ref.kind, exact_space(ref).text(), ref.name.text(), ref.version.text());
  }
  const auto& by_uid = std::get<spec::CardSelectorByUid>(selector);
  return card_by_uid_path(by_uid.kind, by_uid.uid);
}

}  // namespace

std::string list_cards_path(const ListCardsQuery& query) {
  std::optional<std::string_view> kind;
  if (query.kind) kind = spec::card_kind_name(*query.kind);
  std::optional<std::string_view> status;
  if (query.status) status = card_status_name(*query.status);
  std::optional<std::string> filter;
  if (query.filter) filter = spec::render_filter_query(*query.filter);
  std::optional<std::string> limit;
  if (query.limit) limit = std::to_string(*query.limit);
  return path_with_query(kCardsPath, {{"kind", kind},
                                      {"space", query.space},
                                      {"name", query.name},
                                      {"version_range", query.version_range},
                                      {"status", status},
                                      {"filter", filter},
                                      {"include_prerelease", query.include_prerelease ? "true" : "false"},
                                      {"limit", limit},
                                      {"cursor", query.cursor}});
}

std::string card_by_ref_path(spec::CardKind kind, std::string_view space, std::string_view name,
                             std::string_view version) {
  return std::string(kCardsPath) + "/by-ref?kind=" + std::string(spec::card_kind_name(kind)) +
         "&space=" + encode_path_segment(space, "space") + "&name=" + encode_path_segment(name, "name") +
         "&version=" + encode_path_segment(version, "version");
}

std::string card_latest_path(spec::CardKind kind, std::string_view space, std::string_view name) {
  return std::string(kCardsPath) + "/" + std::string(spec::card_kind_name(kind)) + "/" +
         encode_path_segment(space, "space") + "/" + encode_path_segment(name, "name") + "/latest";
}

std::string card_by_uid_path(spec::CardKind kind, std::string_view uid) {
  return std::string(kCardsPath) + "/by-uid/" + std::string(spec::card_kind_name(kind)) + "/" +
         encode_path_segment(uid, "uid");
}

spec::CardRef resolved_ref_from_reply(const GetCardResponse& reply) {
  const cards::Metadata& metadata = reply.card.metadata;
  const std::optional<std::string> version = exact_version(metadata);
  if (!version) {
    throw registry_failure(spec::VelkErrorKind::RegistryInvalidVersionBlock,
                           "server response did not contain a resolved version");
  }
  if (!metadata.space) {
    throw registry_failure(spec::VelkErrorKind::RegistryInvalidCardSpec,
                           "server response did not contain a resolved space");
  }
  spec::CardRef ref;
  ref.kind = reply.card.kind;
  ref.name = metadata.name;
  ref.version = spec::VersionBlock::parse(*version);
  ref.space = metadata.space;
  ref.uid = metadata.uid;
  return ref;
}

runtime::Task<ListCardsResponse> list_cards(const VelkClient& client, const ListCardsQuery& query) {
  const std::string path = list_cards_path(query);
  co_return co_await send_json_request<ListCardsResponse>("GET", client, path);
}

runtime::Task<GetCardResponse> get_card(const VelkClient& client, const spec::CardSelector& selector) {
  const std::string path = selector_path(selector);
  GetCardResponse reply = co_await send_json_request<GetCardResponse>("GET", client, path);
  if (!matches_selector(reply.card, selector)) throw identity_mismatch();
  co_return reply;
}

runtime::Task<spec::CardRef> resolve_latest(const VelkClient& client, spec::CardKind kind, const std::string& space,
                                            const std::string& name) {
  const std::string path = card_latest_path(kind, space, name);
  const GetCardResponse reply = co_await send_json_request<GetCardResponse>("GET", client, path);
  co_return resolved_ref_from_reply(reply);
}

runtime::Task<ArtifactInventoryResponse> list_card_artifacts(const VelkClient& client, const std::string& card_uid) {
  const std::string path = std::string(kCardsPath) + "/" + encode_path_segment(card_uid, "card_uid") + "/artifacts";
  co_return co_await send_json_request<ArtifactInventoryResponse>("GET", client, path);
}

runtime::Task<DeleteCardResponse> delete_card(const VelkClient& client, const spec::CardSelector& selector) {
  if (const auto* named = std::get_if<spec::CardSelectorByName>(&selector); named && !named->version) {
    throw registry_failure(spec::VelkErrorKind::RegistryVersionRequired,
                           "an exact version is required for this operation");
  }
  if (const auto* by_uid = std::get_if<spec::CardSelectorByUid>(&selector);
      by_uid && (by_uid->space || by_uid->name || by_uid->version)) {
    co_await get_card(client, selector);
  }
  const std::string path = selector_path(selector);
  co_return co_await send_json_request<DeleteCardResponse>("DELETE", client, path);
}

}  // namespace velk::client
