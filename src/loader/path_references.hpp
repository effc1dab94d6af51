#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/value/key_hash.hpp"
#include "loader/card_file.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/reference_sites.hpp"
#include "loader/workspace_config.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::loader {

// The space of a card that neither its file nor the workspace gives one.
inline constexpr std::string_view kFallbackSpace = "default";

// Path references may be followed this many cards deep: a path reference
// in a card read at this depth is refused.
inline constexpr std::size_t kMaxPathReferenceDepth = 8;

// Completes a card's metadata from the workspace configuration for its kind,
// then gives it the fallback space when it still has none.
void apply_defaults_and_fallback_space(LoadedCard& card, const VelkConfig& config);

// The reference a path reference to the card's file stands for: kind,
// space, name and exact version pin, no uid. Throws LoaderFailure
// (VELK_LOADER_400_INVALID_ENVELOPE "Path references require an exact
// metadata.version pin", naming the card's file) for a card without an
// exact pin.
spec::CardRef card_ref_of_loaded_card(const LoadedCard& card);

// Card references by canonical card-file path (canonical paths are equal
// exactly when their texts are).
using PathIndex = std::unordered_map<std::string, spec::CardRef, json::NameHash, std::equal_to<>>;

// What the resolution of one load shares across every card.
struct ResolutionState {
  const std::filesystem::path& root;
  const VelkConfig& config;
  PathIndex& path_index;
  LoaderDiagnostics& diagnostics;
};

// The card whose sites are being resolved, and the cards read while it is.
struct VisitedCard {
  // Canonical.
  const std::filesystem::path& file;
  std::optional<spec::SpaceName> space;
  std::size_t depth = 0;
  std::vector<LoadedCard> cards_read;
  // The file's canonical directory, once a relative path needed it.
  std::optional<std::filesystem::path> directory;
};

// Resolves one reference site of the visited card. A card reference without
// a space takes the visited card's; an inline body is left alone; a path
// text (relative to the card file, inside the workspace; or absolute, with
// the advisory VELK_LOADER_400_PATH_ABSOLUTE_ADVISORY) is rewritten into the
// sibling form naming the card its file holds, read once per load through
// the path index. A problem is appended to the diagnostics (at most one
// error per site, after the target file's own when it fails to read) and
// leaves the path text in place.
void resolve_path_reference(ResolutionState& state, VisitedCard& visited, const ReferenceValue& value);

// The part of resolve_card_references (for a card read at depth 0) that
// the path index alone settles, touching nothing but the card: a card
// reference without a space takes the visited card's, and a relative path
// text naming a card file the index knows takes its sibling form. Every
// other site is left as it was, for resolve_card_references, which then
// gives what it would have given alone. Cards may go through this on
// several threads at once.
void resolve_known_references(const std::filesystem::path& root, const PathIndex& index, VisitedCard& visited,
                              LoadedCard& card);

// resolve_path_reference over every reference site of the card, in site
// order.
void resolve_card_references(ResolutionState& state, VisitedCard& visited, LoadedCard& card);

}  // namespace velk::loader
