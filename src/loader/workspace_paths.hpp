#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "loader/loader_diagnostic.hpp"

namespace velk::loader {

// Every path the loader follows from a card file (a walked card file, a
// path reference, a !file target, a declared artifact) must lie inside the
// canonical workspace root, symbolic links included. The functions that
// give a path throw LoaderFailure with one diagnostic instead.

// Whether the path `path` lies inside the path `root`, component by
// component as std::filesystem::path sees them: the root's components are a
// leading run of the path's (the root itself is inside; reports-old is not
// inside reports). Both are taken as they are.
bool lies_within(std::string_view root, std::string_view path);

// The canonical form of an existing path: absolute, with symbolic links,
// "." and ".." resolved by the file system. Sets `error` (the operating
// system's error number) when it cannot be made canonical.
std::filesystem::path canonical_path(const std::filesystem::path& path, std::error_code& error);

// Opens for reading (without blocking on a FIFO, without taking a terminal)
// a file whose path is already canonical and inside `root`: an absolute
// text strictly below the root, free of empty, "." and ".." components,
// opened without following any symbolic link, so that the text is the
// canonical path of the file opened. Gives the descriptor, or -1 when the
// text is not in that form, a link lies on the way or the open fails; the
// caller then takes the path through canonicalize_within_workspace, which
// reports why.
int open_canonical_file(std::string_view root, const std::filesystem::path& path);

// VELK_LOADER_400_PATH_ESCAPE "path reference escapes workspace", details
// {"reason": "outside_workspace"}, for `reported`.
LoaderDiagnostic path_escape_diagnostic(std::filesystem::path reported);

// The canonical form of a path (symbolic links, "." and ".." resolved by the
// file system; the path must exist). VELK_LOADER_400_IO for the path.
std::filesystem::path canonicalize_root(const std::filesystem::path& path);

// The canonical form of `path`, which must lie inside the canonical `root`.
// Failures name `reported`: VELK_LOADER_400_IO when the path cannot be made
// canonical, the path escape when it lies outside.
std::filesystem::path canonicalize_within_workspace(const std::filesystem::path& root,
                                                    const std::filesystem::path& reported,
                                                    const std::filesystem::path& path);

// The canonical directory of a card file. Failures name the card file:
// VELK_LOADER_400_INVALID_ENVELOPE "Cannot resolve parent directory" for a
// path without a parent, VELK_LOADER_400_IO when it cannot be made canonical.
std::filesystem::path card_file_directory(const std::filesystem::path& card_file);

// The path `text` names from the canonical `directory`, joined lexically
// ("." and empty components skipped, ".." dropping one component), which
// must lie inside `root` (the path escape naming `reported` otherwise). The
// file system is not touched.
std::string join_within_workspace(const std::filesystem::path& root, const std::filesystem::path& directory,
                                  std::string_view text, const std::filesystem::path& reported);

// The canonical path that `text`, written in `card_file`, names: relative
// to the card file's directory (card_file_directory), joined lexically
// inside the root (join_within_workspace), inside the root once symbolic
// links are resolved (canonicalize_within_workspace). Failures name the card
// file: the path escape for an absolute text or one that leaves the root,
// and those of the three steps.
std::filesystem::path resolve_workspace_path(const std::filesystem::path& root, const std::filesystem::path& card_file,
                                             std::string_view text);

}  // namespace velk::loader
