#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cards/metadata.hpp"
#include "loader/config_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/text_newtypes.hpp"

namespace velk::loader {

// The metadata defaults of one table of velk.toml: `[defaults]` or one
// `[kind.<Kind>]` override. Both maps are in ascending byte order of keys.
struct MetadataDefaults {
  std::optional<spec::SpaceName> space;
  std::map<std::string, std::string> labels;
  std::map<std::string, std::string> annotations;

  friend bool operator==(const MetadataDefaults&, const MetadataDefaults&) = default;
};

// The workspace configuration read from velk.toml. The empty configuration
// (no file found) has nothing set and no source path.
struct VelkConfig {
  MetadataDefaults defaults;
  // One entry per kind table, in card kind order; never External.
  std::map<spec::CardKind, MetadataDefaults> kind;
  std::optional<std::filesystem::path> source_path;

  friend bool operator==(const VelkConfig&, const VelkConfig&) = default;
};

// The file name the search looks for.
inline constexpr const char* kWorkspaceConfigFileName = "velk.toml";

// Looks for velk.toml in `start` and its ancestors, up to and including the
// nearest directory that holds `.git`, is the home directory or is the
// root. Gives the absolute path of the regular file found, or nothing. A
// velk.toml that is a symbolic link counts only when the file it leads to
// lies inside the directory holding the link; otherwise it is passed over.
// Throws ConfigError (Io) when `start` cannot be canonicalized.
std::optional<std::filesystem::path> find_workspace_config(const std::filesystem::path& start);

// Reads and checks one velk.toml. A file owned by another user than the
// current one or root, or writable by its group or by others, is refused
// unread (Io: "refusing to read a velk.toml owned by another user (uid N)",
// "refusing to read a velk.toml that other users can write (mode 0666)").
// Throws ConfigError.
VelkConfig read_workspace_config(const std::filesystem::path& path);

// With a path: reads that file, which must be a regular file ("file not
// found" otherwise). Without: searches from the current directory and gives
// the empty configuration when nothing is found. Throws ConfigError.
VelkConfig load_workspace_config(const std::optional<std::filesystem::path>& path);

// Completes a card's metadata: the card's own values win, then the kind's
// override table, then `[defaults]`; maps are merged key by key.
void apply_workspace_defaults(cards::Metadata& metadata, spec::CardKind kind, const VelkConfig& config);

// The space a card of `kind` without one takes: the kind's override table's,
// else that of `[defaults]`, else none.
std::optional<spec::SpaceName> workspace_default_space(const VelkConfig& config, spec::CardKind kind);

// Adds the label and annotation keys the maps lack, from the kind's override
// table first, then from `[defaults]`; entries already there are kept.
void merge_workspace_entries(const VelkConfig& config, spec::CardKind kind, std::map<std::string, std::string>& labels,
                             std::map<std::string, std::string>& annotations);

}  // namespace velk::loader
