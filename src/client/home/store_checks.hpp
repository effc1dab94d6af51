#pragma once

// The owner and permission checks of the configuration home and the checked
// read of its files. Failures are ClientError SavedLoginUnusable (see
// store_failure.hpp).

#include <optional>
#include <string>

#include "client/home/store_file.hpp"

namespace velk::client {

// True when the home directory exists (or, with `create`, was just created
// with every missing ancestor, mode 0700) and passes the checks: a real
// directory (not a symbolic link) owned by the effective user and writable
// by neither group nor others. False when it is missing and not created.
bool check_store_dir(const std::filesystem::path& dir, bool create);

// The whole file as UTF-8 text after the checks of its directory and of the
// file itself: a regular file (not a symbolic link) owned by the effective
// user, with no group or other bit for credentials.toml and neither group
// nor other write for any other file. Nothing when the directory or the file
// is missing. Takes no lock.
std::optional<std::string> read_store_file(const StoreFile& file);

}  // namespace velk::client
