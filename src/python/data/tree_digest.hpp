#pragma once

// The digest of a saved artifact that may be a directory, as a library's own
// writer (`save_to_disk`) leaves it.

#include <filesystem>

#include "python/data/file_digest.hpp"

namespace velk::python {

// A regular file: its length and SHA-256. A directory: the regular files
// below it (links not followed) in path-component order, each fed into one
// SHA-256 as its relative path ("/"-joined UTF-8, bad bytes as U+FFFD), a
// zero byte, its own SHA-256 in hex and a zero byte; the byte count is the
// sum of their lengths. A missing path is "local IO failed" "local path does
// not exist: <path>", another kind "local path is not a file or directory:
// <path>", a walk or read failure "local IO failed" with its text.
FileDigest digest_file_or_tree(const std::filesystem::path& path);

}  // namespace velk::python
