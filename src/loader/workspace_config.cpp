#include "loader/workspace_config.hpp"

#include <cstdlib>
#include <system_error>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "loader/velk_toml_reader.hpp"

namespace velk::loader {

namespace stdfs = std::filesystem;

namespace {

std::optional<stdfs::path> canonical_home() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return std::nullopt;
  std::error_code error;
  stdfs::path canonical = stdfs::canonical(home, error);
  if (error) return std::nullopt;
  return canonical;
}

bool exists_following_links(const stdfs::path& path) {
  std::error_code error;
  const stdfs::file_status status = stdfs::status(path, error);
  return !error && stdfs::exists(status);
}

bool is_regular_file_following_links(const stdfs::path& path) {
  std::error_code error;
  const stdfs::file_status status = stdfs::status(path, error);
  return !error && stdfs::is_regular_file(status);
}

std::string read_config_text(const stdfs::path& path) {
  std::string text;
  try {
    text = velk::fs::read_file(path);
  } catch (const velk::fs::FsError& error) {
    throw ConfigError::io(error.what(), path);
  }
  if (!text::is_valid_utf8(text)) throw ConfigError::io("stream did not contain valid UTF-8", path);
  return text;
}

void merge_missing(std::map<std::string, std::string>& into, const std::map<std::string, std::string>& from) {
  for (const auto& [key, value] : from) into.try_emplace(key, value);
}

}  // namespace

std::optional<stdfs::path> find_workspace_config(const stdfs::path& start) {
  const std::optional<stdfs::path> home = canonical_home();
  std::error_code error;
  stdfs::path dir = stdfs::canonical(start, error);
  if (error) throw ConfigError::io("canonicalize failed: " + velk::fs::os_error_text(error.value()), start);
  while (true) {
    stdfs::path candidate = dir / kWorkspaceConfigFileName;
    if (is_regular_file_following_links(candidate)) return candidate;
    if (dir == dir.root_path()) return std::nullopt;
    if (exists_following_links(dir / ".git")) return std::nullopt;
    if (home && dir == *home) return std::nullopt;
    stdfs::path parent = dir.parent_path();
    if (parent == dir) return std::nullopt;
    dir = std::move(parent);
  }
}

VelkConfig read_workspace_config(const stdfs::path& path) {
  VelkConfig config = read_velk_toml(read_config_text(path), path);
  config.source_path = path;
  return config;
}

VelkConfig load_workspace_config(const std::optional<stdfs::path>& path) {
  if (path) {
    if (!is_regular_file_following_links(*path)) throw ConfigError::io("file not found", *path);
    return read_workspace_config(*path);
  }
  std::error_code error;
  const stdfs::path current = stdfs::current_path(error);
  if (error) throw ConfigError::current_dir(error);
  const std::optional<stdfs::path> found = find_workspace_config(current);
  if (!found) return VelkConfig{};
  return read_workspace_config(*found);
}

void apply_workspace_defaults(cards::Metadata& metadata, spec::CardKind kind, const VelkConfig& config) {
  const auto override_entry = config.kind.find(kind);
  const MetadataDefaults* kind_override = override_entry == config.kind.end() ? nullptr : &override_entry->second;
  if (!metadata.space) {
    if (kind_override != nullptr && kind_override->space) {
      metadata.space = kind_override->space;
    } else {
      metadata.space = config.defaults.space;
    }
  }
  if (kind_override != nullptr) {
    merge_missing(metadata.labels, kind_override->labels);
    merge_missing(metadata.annotations, kind_override->annotations);
  }
  merge_missing(metadata.labels, config.defaults.labels);
  merge_missing(metadata.annotations, config.defaults.annotations);
}

}  // namespace velk::loader
