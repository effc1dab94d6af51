#pragma once

// Copies the files a manifest lists into the card directory.

#include <filesystem>
#include <string_view>

#include "python/data/manifest_entries.hpp"

namespace velk::python {

// Copies each entry (bytes and permission bits) into <card_dir>/<copy_dir>
// under its file name, after checking that it is a regular file lying
// inside the card directory (both sides with every link resolved). An entry
// that already is its own copy, or repeats a file copied before, is left
// as it is; two different files with one file name are refused. Each copy is
// written to a temporary sibling and renamed into place; copies made before
// a failure stay.
void copy_manifest_files(const std::filesystem::path& card_dir, std::string_view copy_dir,
                         const ManifestEntries& entries);

}  // namespace velk::python
