#include "loader/workspace_config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "loader/velk_toml_reader.hpp"
#include "loader/workspace_paths.hpp"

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

// The permission bits in octal, as "0664".
std::string config_file_mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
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

// The velk.toml of a searched directory: a regular file there, or a link to
// one that stays inside that directory. A link leading out of it (to a
// private file, or /etc/passwd) is passed over like a directory of that
// name: whoever may place a file in a workspace must not make velk read,
// and report the lines of, a file elsewhere.
bool is_config_file_of(const stdfs::path& candidate, const stdfs::path& dir) {
  if (!is_regular_file_following_links(candidate)) return false;
  std::error_code error;
  const stdfs::path target = canonical_path(candidate, error);
  return !error && lies_within(dir.native(), target.native());
}

// A velk.toml decides the space and labels of every card registered from
// its workspace, so only one that nobody but its reader (or root) could have
// written is read: owned by the current user or root, and writable neither
// by its group nor by others.
void check_config_file_owner(const struct stat& status, const stdfs::path& path) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0) {
    throw ConfigError::io(
        "refusing to read a velk.toml owned by another user (uid " + std::to_string(status.st_uid) + ")", path);
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    throw ConfigError::io(
        "refusing to read a velk.toml that other users can write (mode " + config_file_mode_text(status.st_mode) + ")",
        path);
  }
}

std::string read_config_text(const stdfs::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw ConfigError::io(velk::fs::os_error_text(errno), path);
  std::string text;
  try {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) throw ConfigError::io(velk::fs::os_error_text(errno), path);
    check_config_file_owner(status, path);
    text = velk::fs::read_open_file(descriptor, path);
  } catch (const velk::fs::FsError& error) {
    ::close(descriptor);
    throw ConfigError::io(error.what(), path);
  } catch (...) {
    ::close(descriptor);
    throw;
  }
  ::close(descriptor);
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
    if (is_config_file_of(candidate, dir)) return candidate;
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
  if (!metadata.space) metadata.space = workspace_default_space(config, kind);
  merge_workspace_entries(config, kind, metadata.labels, metadata.annotations);
}

std::optional<spec::SpaceName> workspace_default_space(const VelkConfig& config, spec::CardKind kind) {
  const auto override_entry = config.kind.find(kind);
  if (override_entry != config.kind.end() && override_entry->second.space) return override_entry->second.space;
  return config.defaults.space;
}

void merge_workspace_entries(const VelkConfig& config, spec::CardKind kind, std::map<std::string, std::string>& labels,
                             std::map<std::string, std::string>& annotations) {
  const auto override_entry = config.kind.find(kind);
  if (override_entry != config.kind.end()) {
    merge_missing(labels, override_entry->second.labels);
    merge_missing(annotations, override_entry->second.annotations);
  }
  merge_missing(labels, config.defaults.labels);
  merge_missing(annotations, config.defaults.annotations);
}

}  // namespace velk::loader
