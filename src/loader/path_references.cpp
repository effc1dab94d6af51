#include "loader/path_references.hpp"

#include <system_error>
#include <utility>

#include "loader/workspace_paths.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;

LoaderDiagnostic path_reference_diagnostic(std::string message, const stdfs::path& path) {
  return diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, std::move(message)), path);
}

void append_all(LoaderDiagnostics& into, LoaderFailure& failure) {
  for (LoaderDiagnostic& diagnostic : failure.take_diagnostics()) into.push_back(std::move(diagnostic));
}

// The canonical file a path text names, or nothing after its diagnostic.
std::optional<stdfs::path> target_of(ResolutionState& state, VisitedCard& visited, const std::string& text) {
  if (!text.empty() && text.front() == '/') {
    std::error_code error;
    stdfs::path target = canonical_path(text, error);
    if (error) {
      state.diagnostics.push_back(io_diagnostic(error.value(), visited.file));
      return std::nullopt;
    }
    Json details = Json::object();
    details["absolute"] = true;
    state.diagnostics.push_back(
        diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderPathAbsoluteAdvisory,
                                              "absolute path breaks portability", std::move(details)),
                              visited.file, std::nullopt, true));
    return target;
  }
  try {
    if (!visited.directory) visited.directory = card_file_directory(visited.file);
    return canonicalize_within_workspace(state.root, visited.file,
                                         join_within_workspace(state.root, *visited.directory, text, visited.file));
  } catch (LoaderFailure& failure) {
    append_all(state.diagnostics, failure);
    return std::nullopt;
  }
}

// The card a relative path text names when it is a card file of the load,
// known by its canonical path, which no link leads away from; nothing when
// the text needs the file system.
const spec::CardRef* known_card_at(const stdfs::path& root, const PathIndex& index, VisitedCard& visited,
                                   const std::string& text) {
  if (text.empty() || text.front() == '/') return nullptr;
  try {
    if (!visited.directory) visited.directory = card_file_directory(visited.file);
    const std::string joined = join_within_workspace(root, *visited.directory, text, visited.file);
    const auto known = index.find(joined);
    return known == index.end() ? nullptr : &known->second;
  } catch (const LoaderFailure&) {
    return nullptr;  // The full resolution reports it.
  }
}

// The reference of the card the target file holds, read and indexed when
// the index does not know it yet; nothing after its diagnostics.
std::optional<spec::CardRef> card_at(ResolutionState& state, VisitedCard& visited, const stdfs::path& target,
                                     const std::string& text) {
  if (const auto known = state.path_index.find(target.native()); known != state.path_index.end()) return known->second;
  std::vector<LoadedCard> cards;
  try {
    cards = read_card_file(target, state.root);
  } catch (LoaderFailure& failure) {
    append_all(state.diagnostics, failure);
    state.diagnostics.push_back(
        path_reference_diagnostic("referenced card failed to parse: " + target.string(), visited.file));
    return std::nullopt;
  }
  if (cards.size() != 1) {
    state.diagnostics.push_back(
        path_reference_diagnostic("Referenced file contains multiple cards: " + text, visited.file));
    return std::nullopt;
  }
  LoadedCard& card = cards.front();
  apply_defaults_and_fallback_space(card, state.config);
  spec::CardRef ref;
  try {
    ref = card_ref_of_loaded_card(card);
  } catch (LoaderFailure& failure) {
    append_all(state.diagnostics, failure);
    return std::nullopt;
  }
  state.path_index.emplace(target.native(), ref);
  visited.cards_read.push_back(std::move(card));
  return ref;
}

}  // namespace

void apply_defaults_and_fallback_space(LoadedCard& card, const VelkConfig& config) {
  apply_workspace_defaults(card.metadata, card.kind, config);
  if (!card.metadata.space) card.metadata.space = spec::SpaceName::parse(kFallbackSpace);
}

spec::CardRef card_ref_of_loaded_card(const LoadedCard& card) {
  const auto& version = card.metadata.version;
  if (!version || version->kind != spec::RegisterVersion::Kind::Pin) {
    throw LoaderFailure(
        path_reference_diagnostic("Path references require an exact metadata.version pin", card.source_path));
  }
  spec::CardRef ref;
  ref.kind = card.kind;
  ref.space = card.metadata.space;
  ref.name = card.metadata.name;
  ref.version = spec::VersionBlock::parse(version->text);
  return ref;
}

void resolve_path_reference(ResolutionState& state, VisitedCard& visited, const ReferenceValue& value) {
  if (spec::CardRef* card = site_card(value)) {
    if (!card->space) card->space = visited.space;
    return;
  }
  const std::string* text = site_path(value);
  if (text == nullptr) return;
  if (visited.depth >= kMaxPathReferenceDepth) {
    state.diagnostics.push_back(path_reference_diagnostic(
        "Path reference depth exceeds the maximum of " + std::to_string(kMaxPathReferenceDepth), visited.file));
    return;
  }
  if (const spec::CardRef* known = known_card_at(state.root, state.path_index, visited, *text)) {
    set_site_sibling(value, *known);
    return;
  }
  const std::optional<stdfs::path> target = target_of(state, visited, *text);
  if (!target) return;
  std::optional<spec::CardRef> ref = card_at(state, visited, *target, *text);
  if (ref) set_site_sibling(value, std::move(*ref));
}

void resolve_known_references(const stdfs::path& root, const PathIndex& index, VisitedCard& visited, LoadedCard& card) {
  visit_reference_sites(card.spec, [&](const ReferenceSite& site) {
    if (spec::CardRef* named = site_card(site.value)) {
      if (!named->space) named->space = visited.space;
    } else if (const std::string* text = site_path(site.value)) {
      if (const spec::CardRef* known = known_card_at(root, index, visited, *text)) set_site_sibling(site.value, *known);
    }
  });
}

void resolve_card_references(ResolutionState& state, VisitedCard& visited, LoadedCard& card) {
  visit_reference_sites(card.spec,
                        [&](const ReferenceSite& site) { resolve_path_reference(state, visited, site.value); });
}

}  // namespace velk::loader
