#pragma once

// The registry's reads and its delete, which the registry handle
// (cards_handle.hpp) dispatches with its client: one platform request each
// (two for a delete by UID that must first check the card), no body and no
// idempotency key. Every operation throws VelkError:
// the selector checks before anything is sent, the request URL's refusal,
// the transport's failures (a refusal as the error its problem document
// names), "response deserialization failed: ..." for a reply of another
// shape, and the identity checks of a single-card reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/platform_call/get_card_response.hpp"
#include "client/registry/card_list_records.hpp"
#include "client/registry/stored_artifact_records.hpp"
#include "client/velk_client.hpp"
#include "spec/filter/filter_query.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::client {

inline constexpr std::string_view kCardsPath = "/v1/cards";

// The filters of one list page; all optional but include_prerelease.
struct ListCardsQuery {
  std::optional<spec::CardKind> kind;
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version_range;  // not checked here
  std::optional<CardStatus> status;
  std::optional<spec::FilterQuery> filter;
  bool include_prerelease = false;
  std::optional<std::int32_t> limit;
  std::optional<std::string> cursor;  // a previous page's next_cursor
};

// "/v1/cards?" and the present members form-encoded in the order kind,
// space, name, version_range, status, filter (rendered as text),
// include_prerelease, limit, cursor.
std::string list_cards_path(const ListCardsQuery& query);
// "/v1/cards/by-ref?kind=<kind>&space=<space>&name=<name>&version=<version>",
// the texts as path segments (encode_path_segment).
std::string card_by_ref_path(spec::CardKind kind, std::string_view space, std::string_view name,
                             std::string_view version);
// "/v1/cards/<kind>/<space>/<name>/latest".
std::string card_latest_path(spec::CardKind kind, std::string_view space, std::string_view name);
// "/v1/cards/by-uid/<kind>/<uid>".
std::string card_by_uid_path(spec::CardKind kind, std::string_view uid);

// The exact reference a single-card reply resolves to. Throws
// VELK_REGISTRY_400_INVALID_VERSION_BLOCK "server response did not contain
// a resolved version" when its version is absent or not exact, and
// VELK_REGISTRY_400_INVALID_CARD_SPEC "server response did not contain a
// resolved space" when its space is absent.
spec::CardRef resolved_ref_from_reply(const GetCardResponse& reply);

// GET one page; the next page is the caller's to ask for.
runtime::Task<ListCardsResponse> list_cards(const VelkClient& client, const ListCardsQuery& query);
// GET one card by its selector, then the reply's identity checked against
// it (VELK_REGISTRY_400_CARD_REF_UID_NOT_RESOLVABLE_HERE "the server
// response does not match the requested Card UID identity"). An exact
// reference without space is refused before anything is sent
// (VELK_REGISTRY_400_INVALID_CARD_SPEC "exact CardRef is missing its
// resolved space").
runtime::Task<GetCardResponse> get_card(const VelkClient& client, const spec::CardSelector& selector);
// GET the latest version of a name, as its exact reference.
runtime::Task<spec::CardRef> resolve_latest(const VelkClient& client, spec::CardKind kind, const std::string& space,
                                            const std::string& name);
// GET "/v1/cards/<card uid>/artifacts".
runtime::Task<ArtifactInventoryResponse> list_card_artifacts(const VelkClient& client, const std::string& card_uid);
// DELETE by reference, or by UID (after a checked get when the selector
// also names a space, name or version). A name without version is refused
// before anything is sent (VELK_REGISTRY_400_VERSION_REQUIRED "an exact
// version is required for this operation").
runtime::Task<DeleteCardResponse> delete_card(const VelkClient& client, const spec::CardSelector& selector);

}  // namespace velk::client
