#include "loader/workspace_loader.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "base/memory/freed_memory.hpp"
#include "loader/card_file.hpp"
#include "loader/directory_entries.hpp"
#include "loader/drift_checks.hpp"
#include "loader/parallel_work.hpp"
#include "loader/path_references.hpp"
#include "loader/submission_order.hpp"
#include "loader/workspace_config.hpp"
#include "loader/workspace_paths.hpp"
#include "spec/card/verification_refs.hpp"
#include "spec/graph/spec_walk.hpp"
#include "spec/graph/verification_bindings.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;

LoaderDiagnostic envelope_error(std::string message, stdfs::path path) {
  return diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, std::move(message)),
                               std::move(path));
}

bool is_card_file_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  return extension == "yml" || extension == "yaml";
}

// Sorts canonical paths in ascending path order, component by component,
// each component as bytes ("a/b.yml" before "a.yml"): the texts compared
// byte by byte with the separator below every other byte. A name holds no
// NUL byte, so each text with its separators turned into NUL compares so as
// a plain string.
void sort_in_path_order(std::vector<stdfs::path>& paths) {
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string key = paths[i].native();
    std::replace(key.begin(), key.end(), '/', '\0');
    keys.emplace_back(std::move(key), i);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<stdfs::path> sorted;
  sorted.reserve(paths.size());
  for (const auto& key : keys) sorted.push_back(std::move(paths[key.second]));
  paths = std::move(sorted);
}

bool is_directory_following_links(const stdfs::path& path) {
  std::error_code error;
  return stdfs::is_directory(stdfs::status(path, error)) && !error;
}

// Where the search for velk.toml starts, and the root when none is found.
stdfs::path entry_directory(const stdfs::path& entry) {
  if (is_directory_following_links(entry) || !entry.has_parent_path()) return entry;
  return entry.parent_path();
}

VelkConfig workspace_config_from(const stdfs::path& start) {
  try {
    const std::optional<stdfs::path> found = find_workspace_config(start);
    return found ? read_workspace_config(*found) : VelkConfig{};
  } catch (const ConfigError& error) {
    throw LoaderFailure(
        diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderConfigLoadFailed, error.what()), start));
  }
}

// The card files the entry names, in reading order.
std::vector<stdfs::path> card_files_of(const stdfs::path& entry, const stdfs::path& root) {
  std::error_code error;
  const stdfs::file_status status = stdfs::status(entry, error);
  if (!error && stdfs::is_regular_file(status)) return {entry};
  if (!error && stdfs::is_directory(status)) {
    std::vector<stdfs::path> files;
    collect_card_files(entry, root, files);
    sort_in_path_order(files);
    return files;
  }
  throw LoaderFailure(diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderIo, "loader entry is neither a file nor a directory"), entry));
}

// Reads every file, on the reader threads; gives the cards of all files in
// file order, or throws the diagnostics of every file that failed. A file
// of one card, the usual file, reads straight into its place among the
// cards, so the cards are not held twice while they are gathered.
std::vector<LoadedCard> read_card_files(const std::vector<stdfs::path>& files, const stdfs::path& root,
                                        std::size_t reader_threads) {
  // What a file gave beside its place: nothing (its one card is in place),
  // its cards when it holds several, or its diagnostics.
  using Outcome = std::variant<std::monostate, std::vector<LoadedCard>, LoaderDiagnostics>;
  std::vector<LoadedCard> cards(files.size());
  std::vector<Outcome> outcomes(files.size());
  run_indexed(files.size(), reader_threads, [&](std::size_t i) {
    try {
      std::vector<LoadedCard> read = read_card_file(files[i], root);
      if (read.size() == 1) {
        cards[i] = std::move(read.front());
      } else {
        outcomes[i] = std::move(read);
      }
    } catch (LoaderFailure& failure) {
      outcomes[i] = failure.take_diagnostics();
    }
  });
  LoaderDiagnostics diagnostics;
  bool all_in_place = true;
  for (Outcome& outcome : outcomes) {
    if (auto* failed = std::get_if<LoaderDiagnostics>(&outcome)) {
      for (LoaderDiagnostic& diagnostic : *failed) diagnostics.push_back(std::move(diagnostic));
    }
    all_in_place = all_in_place && std::holds_alternative<std::monostate>(outcome);
  }
  if (!diagnostics.empty()) throw LoaderFailure(std::move(diagnostics));
  if (all_in_place) return cards;
  std::vector<LoadedCard> gathered;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (auto* several = std::get_if<std::vector<LoadedCard>>(&outcomes[i])) {
      for (LoadedCard& card : *several) gathered.push_back(std::move(card));
    } else {
      gathered.push_back(std::move(cards[i]));
    }
  }
  return gathered;
}

// The reference a path reference to each workspace file stands for. A file
// that holds several cards stands for none of them: a reference to it is
// refused when the file is read again.
PathIndex workspace_path_index(const std::vector<LoadedCard>& cards, std::size_t threads) {
  std::unordered_map<std::string_view, std::size_t> cards_per_file;
  cards_per_file.reserve(cards.size());
  for (const LoadedCard& card : cards) ++cards_per_file[card.source_path.native()];
  std::vector<std::optional<spec::CardRef>> refs(cards.size());
  run_indexed(cards.size(), threads, [&](std::size_t i) {
    if (cards_per_file.find(cards[i].source_path.native())->second != 1) return;
    try {
      refs[i] = card_ref_of_loaded_card(cards[i]);
    } catch (const LoaderFailure&) {
      // Reported only when a path reference names the card.
    }
  });
  PathIndex index;
  index.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (refs[i]) index.emplace(cards[i].source_path.native(), std::move(*refs[i]));
  }
  return index;
}

// Resolves the path references of every card, appending the cards they
// lead to (and visiting those in turn). What the index of the workspace's
// own card files settles is resolved first, on up to `threads` threads.
void resolve_path_references(std::vector<LoadedCard>& cards, const stdfs::path& root, const VelkConfig& config,
                             std::size_t threads, LoaderDiagnostics& diagnostics) {
  PathIndex index = workspace_path_index(cards, threads);
  run_indexed(cards.size(), threads, [&](std::size_t i) {
    VisitedCard visited{cards[i].source_path, cards[i].metadata.space, 0, {}, std::nullopt};
    resolve_known_references(root, index, visited, cards[i]);
  });
  ResolutionState state{root, config, index, diagnostics};
  std::unordered_set<std::string, json::NameHash, std::equal_to<>> files;
  for (const LoadedCard& card : cards) files.insert(card.source_path.native());
  std::vector<std::size_t> depths(cards.size(), 0);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    std::vector<LoadedCard> cards_read;
    {
      VisitedCard visited{cards[i].source_path, cards[i].metadata.space, depths[i], {}, std::nullopt};
      resolve_card_references(state, visited, cards[i]);
      cards_read = std::move(visited.cards_read);
    }
    for (LoadedCard& card : cards_read) {
      if (!files.insert(card.source_path.native()).second) continue;
      cards.push_back(std::move(card));
      depths.push_back(depths[i] + 1);
    }
  }
}

// The identity of a card (kind, space, name, version) as one text: each
// part preceded by its length, an absent space or version by "-".
std::string identity_text(const LoadedCard& card) {
  const cards::Metadata& metadata = card.metadata;
  std::string text(1, static_cast<char>(card.kind));
  const auto append_part = [&text](const std::string* part) {
    text += part == nullptr ? "-" : std::to_string(part->size()) + ":" + *part;
  };
  append_part(metadata.space ? &metadata.space->text() : nullptr);
  append_part(&metadata.name.text());
  append_part(metadata.version ? &metadata.version->text : nullptr);
  return text;
}

void check_identities(const std::vector<LoadedCard>& cards, std::size_t threads, LoaderDiagnostics& diagnostics) {
  std::vector<std::string> identities(cards.size());
  run_indexed(cards.size(), threads, [&](std::size_t i) { identities[i] = identity_text(cards[i]); });
  std::unordered_map<std::string_view, const LoadedCard*> seen;
  seen.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const LoadedCard& card = cards[i];
    const auto [first, added] = seen.emplace(identities[i], &card);
    if (added) continue;
    const cards::Metadata& metadata = card.metadata;
    diagnostics.push_back(envelope_error("duplicate card identity for " +
                                             (metadata.space ? metadata.space->text() : "<missing-space>") + "/" +
                                             std::string(spec::card_kind_name(card.kind)) + "/" + metadata.name.text() +
                                             " (first authored at " + first->second->source_path.string() + ")",
                                         card.source_path));
  }
}

void check_composition(const LoadedCard& card, LoaderDiagnostics& diagnostics) {
  const std::vector<spec::VerificationRefs> listing = spec::collect_verification_refs(card.spec);
  for (const spec::VelkError& finding : spec::check_verification_bindings(spec::binding_locations(listing))) {
    diagnostics.push_back(diagnostic_from_error(finding, card.source_path));
  }
}

// The composition, drift and reference checks of every card, run on up to
// `threads` threads; the diagnostics card by card, in card order.
void check_cards(const std::vector<LoadedCard>& cards, std::size_t threads, LoaderDiagnostics& diagnostics) {
  std::vector<LoaderDiagnostics> found(cards.size());
  run_indexed(cards.size(), threads, [&](std::size_t i) {
    check_composition(cards[i], found[i]);
    if (std::optional<LoaderDiagnostic> drift = check_drift_verifier(cards[i])) found[i].push_back(std::move(*drift));
    check_card_references(cards[i], found[i]);
  });
  for (LoaderDiagnostics& of_card : found) {
    for (LoaderDiagnostic& diagnostic : of_card) diagnostics.push_back(std::move(diagnostic));
  }
}

void check_artifacts_alone(const std::vector<LoadedCard>& cards, LoaderDiagnostics& diagnostics) {
  if (cards.size() == 1) return;
  for (const LoadedCard& card : cards) {
    if (card.artifacts.empty()) continue;
    Json details = Json::object();
    details["artifact_count"] = card.artifacts.size();
    details["submission_count"] = cards.size();
    diagnostics.push_back(
        diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::RegistryHeavyArtifactNotSoleSubmission,
                                              "a submission with artifacts must be loaded alone", std::move(details)),
                              card.source_path));
  }
}

// An earlier artifact path equal to `path`, or naming a directory that
// holds it, or held in the directory `path` names.
const std::pair<const std::string, stdfs::path>* conflicting_path(const std::map<std::string, stdfs::path>& earlier,
                                                                  const std::string& path) {
  if (const auto equal = earlier.find(path); equal != earlier.end()) return &*equal;
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (const auto holder = earlier.find(path.substr(0, slash)); holder != earlier.end()) return &*holder;
  }
  const std::string directory = path + "/";
  if (const auto held = earlier.lower_bound(directory);
      held != earlier.end() && held->first.compare(0, directory.size(), directory) == 0) {
    return &*held;
  }
  return nullptr;
}

void check_artifact_paths(const std::vector<LoadedCard>& cards, LoaderDiagnostics& diagnostics) {
  std::map<std::string, stdfs::path> earlier;
  for (const LoadedCard& card : cards) {
    for (const ArtifactManifestEntry& artifact : card.artifacts) {
      const std::string& path = artifact.relative_path;
      if (const auto* conflict = conflicting_path(earlier, path)) {
        diagnostics.push_back(envelope_error("duplicate artifact path " + path + " conflicts with " + conflict->first +
                                                 " (first authored at " + conflict->second.string() + ")",
                                             card.source_path));
      }
      earlier.insert_or_assign(path, card.source_path);
    }
  }
}

// Rearranges the entries in place so that the entry at k is the one that
// was at order[k]; `order` holds every position once.
void place_in_order(std::vector<WorkspaceEntry>& entries, std::vector<std::size_t> order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    // Follow the cycle through `start`, each entry moved once.
    WorkspaceEntry first = std::move(entries[start]);
    std::size_t at = start;
    while (order[at] != start) {
      const std::size_t from = order[at];
      entries[at] = std::move(entries[from]);
      order[at] = at;
      at = from;
    }
    entries[at] = std::move(first);
    order[at] = at;
  }
}

void release_freed_memory_if(FreedMemory freed) {
  if (freed == FreedMemory::HandedBack) memory::release_freed_memory();
}

// The submissions in submission order, or nothing after the diagnostic.
// The cards are converted on up to `threads` threads, each card taken apart
// and released on the thread that converts it; the first card that cannot
// be converted ends the stage.
std::optional<std::vector<WorkspaceEntry>> ordered_entries(std::vector<LoadedCard> cards, std::size_t threads,
                                                           FreedMemory freed, LoaderDiagnostics& diagnostics) {
  if (cards.empty()) {
    diagnostics.push_back(envelope_error("Cannot order an empty card tree", kLoaderPath));
    return std::nullopt;
  }
  try {
    std::vector<WorkspaceEntry> entries(cards.size());
    std::vector<std::vector<spec::SpecRefHolder>> holders(cards.size());
    run_indexed(cards.size(), threads, [&](std::size_t i) {
      holders[i] = spec::spec_ref_holders(cards[i].spec);
      entries[i].path = cards[i].source_path;
      entries[i].submission = to_card_submission(std::move(cards[i]));
    });
    cards = std::vector<LoadedCard>();
    release_freed_memory_if(freed);
    place_in_order(entries, order_submissions(entries, std::move(holders)));
    return entries;
  } catch (LoaderFailure& failure) {
    for (LoaderDiagnostic& diagnostic : failure.take_diagnostics()) diagnostics.push_back(std::move(diagnostic));
    return std::nullopt;
  }
}

}  // namespace

void collect_card_files(const stdfs::path& directory, const stdfs::path& root, std::vector<stdfs::path>& files) {
  for_each_directory_entry(directory, [&](const stdfs::path& path, std::string_view name, EntryType type) {
    if (type == EntryType::Directory) {
      collect_card_files(path, root, files);
    } else if (is_card_file_name(name)) {
      // Below a canonical directory, only a link can lead elsewhere.
      files.push_back(type == EntryType::SymbolicLink ? canonicalize_within_workspace(root, path, path) : path);
    }
  });
}

CardWorkspace load_card_workspace(const stdfs::path& entry, std::size_t reader_threads, FreedMemory freed) {
  std::error_code error;
  const stdfs::path canonical_entry = canonical_path(entry, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), entry));

  const stdfs::path start = entry_directory(canonical_entry);
  const VelkConfig config = workspace_config_from(start);
  const stdfs::path root = canonicalize_root(config.source_path ? config.source_path->parent_path() : start);

  std::vector<LoadedCard> cards = read_card_files(card_files_of(canonical_entry, root), root, reader_threads);

  LoaderDiagnostics diagnostics;
  for (LoadedCard& card : cards) apply_defaults_and_fallback_space(card, config);
  resolve_path_references(cards, root, config, reader_threads, diagnostics);
  check_identities(cards, reader_threads, diagnostics);
  check_cards(cards, reader_threads, diagnostics);
  check_artifacts_alone(cards, diagnostics);
  check_artifact_paths(cards, diagnostics);
  release_freed_memory_if(freed);
  std::optional<std::vector<WorkspaceEntry>> entries =
      ordered_entries(std::move(cards), reader_threads, freed, diagnostics);

  if (has_error(diagnostics)) throw LoaderFailure(std::move(diagnostics));
  return CardWorkspace{std::move(*entries), std::move(diagnostics), root};
}

}  // namespace velk::loader
