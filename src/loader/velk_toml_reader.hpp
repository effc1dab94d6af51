#pragma once

#include <filesystem>
#include <string_view>

#include "loader/workspace_config.hpp"

namespace velk::loader {

// Parses the text of a velk.toml and reads it into the configuration (its
// source path left unset). Throws ConfigError naming `path`: TomlSyntax for
// TOML faults (duplicate keys included), NameDefaultRejected for a `name`
// in `[defaults]` or a kind table (looked for before anything else), and
// SchemaMismatch for anything else the tables hold.
VelkConfig read_velk_toml(std::string_view text, const std::filesystem::path& path);

}  // namespace velk::loader
