#pragma once

// The entry list of a file manifest: the ordered path texts that the data
// object of an image or text interface names, as a path (a file, or a
// directory walked), a list of paths or a manifest object.

#include <Python.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/value/json.hpp"

namespace velk::python {

using ManifestEntries = std::vector<std::string>;

// How deep a manifest's directory walk goes: the directory is depth 0, its
// entries depth 1; entries deeper than this are neither listed nor walked.
inline constexpr int kManifestWalkDepth = 4;

// The entries of a data object: a path-like object goes to
// manifest_entries_from_path; anything else is read as JSON: a text as a
// path, an array as manifest_entries_from_json_list, an object by its
// "files" (preferred) or its text "path". Other shapes are DataValidation.
ManifestEntries manifest_entries_from_data(PyObject* data);

// One regular file (links followed) is itself the list; a directory is
// walked and sorted by path components. A path whose metadata cannot be read
// is "local IO failed" with "local path does not exist: <path>".
ManifestEntries manifest_entries_from_path(const std::string& path);

// Every regular file below the directory (links followed), in listing
// order. A link to a directory already on the walk's path is not followed
// again, and the walk stops at kManifestWalkDepth. A directory that cannot
// be listed is "local IO failed".
std::vector<std::filesystem::path> walk_regular_files(const std::filesystem::path& directory);

// The texts of an array of path texts and objects with a text "path",
// sorted by their bytes; duplicates stay.
ManifestEntries manifest_entries_from_json_list(const Json& value);

}  // namespace velk::python
