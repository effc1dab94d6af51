#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "loader/card_submission.hpp"
#include "loader/loader_diagnostic.hpp"

namespace velk::loader {

// One card of a loaded workspace and the canonical card file it came from.
struct WorkspaceEntry {
  CardSubmission submission;
  std::filesystem::path path;

  friend bool operator==(const WorkspaceEntry&, const WorkspaceEntry&) = default;
};

// A successful load.
struct CardWorkspace {
  // The cards in submission order: every card after the cards it
  // references, the bundle's root last.
  std::vector<WorkspaceEntry> entries;
  // The advisories raised during the load, in order (warnings only).
  LoaderDiagnostics diagnostics;
  // The canonical workspace root.
  std::filesystem::path root;

  friend bool operator==(const CardWorkspace&, const CardWorkspace&) = default;
};

// Loads a card file, or every card file of a directory tree, into the cards
// of one registration.
//
// `entry` is absolute or relative to the current directory. The workspace
// configuration is the velk.toml found from the entry's directory upwards
// (up to the home directory, a directory holding .git, or the root); the
// workspace root is the directory holding it, or else the entry's
// directory. A directory is walked for files named *.yml and *.yaml, read in
// ascending path order, component by component. Then: workspace defaults and
// the fallback space "default"; path references resolved (up to 8 cards
// deep, each file read once); duplicate identities and artifact paths;
// composition, drift and reference checks; a card with artifacts must be
// loaded alone; the cards are ordered through the card graph as one bundle
// (exactly one card nobody references, or exactly one Service among
// several).
//
// Card files are read and parsed on up to `reader_threads` threads (0: one
// per core); the result never depends on how many.
//
// Throws LoaderFailure with every diagnostic raised, in order, warnings
// included, when any of them is an error. The entry, configuration, root and
// reading stages end the load at once (reading after every file was read);
// the later stages all run and add theirs.
//
// `freed` says what becomes of the memory each stage frees: kept by the
// allocator for what comes next (in a process whose heap is large, as a
// Python program's may be, handing it back walks all of that heap's free
// memory, which can cost more than the load), or handed back to the system
// before the next stage begins, as the command line has it: the stages then
// do not add up their memory.
enum class FreedMemory { Kept, HandedBack };
CardWorkspace load_card_workspace(const std::filesystem::path& entry, std::size_t reader_threads = 0,
                                  FreedMemory freed = FreedMemory::Kept);

// Appends the canonical path of every card file under `directory` (canonical,
// inside the canonical `root`), depth
// first in the order the file system lists entries: hidden entries
// included, symbolic links never followed as directories, a file (or link)
// whose name ends in ".yml" or ".yaml" exactly (not ".YML", not the whole
// name ".yml"). Throws LoaderFailure with the first failure:
// VELK_LOADER_400_IO for a directory or entry that cannot be read or a
// candidate that cannot be made canonical, the path escape for a candidate
// whose canonical path leaves `root`.
void collect_card_files(const std::filesystem::path& directory, const std::filesystem::path& root,
                        std::vector<std::filesystem::path>& files);

}  // namespace velk::loader
