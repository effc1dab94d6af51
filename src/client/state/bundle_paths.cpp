#include "client/state/bundle_paths.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "base/text/utf8.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/state/bundle_error.hpp"

namespace velk::client {

namespace {

namespace fs = std::filesystem;

// The entry's own status (a last symbolic link not followed), or the error.
struct EntryStatus {
  struct stat info {};
  std::error_code error;
};

EntryStatus entry_status(const fs::path& path) {
  EntryStatus status;
  if (::lstat(path.c_str(), &status.info) != 0) status.error = std::error_code(errno, std::generic_category());
  return status;
}

Json path_details(const fs::path& path) { return Json{{"path", path_json_text(path)}}; }

Json source_details(const fs::path& path, const std::error_code& error) {
  return Json{{"path", path_json_text(path)}, {"source", error.message()}};
}

Json escape_details(const Json& path, const fs::path& root) {
  return Json{{"path", path}, {"root", path_json_text(root)}};
}

}  // namespace

fs::path canonical_bundle_root(const fs::path& path) {
  const EntryStatus status = entry_status(path);
  if (status.error) {
    throw invalid_state_bundle_error("hydrated bundle directory cannot be read", source_details(path, status.error));
  }
  if (!S_ISDIR(status.info.st_mode)) {
    throw invalid_state_bundle_error("hydrated bundle path is not a directory", path_details(path));
  }
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (error) {
    throw invalid_state_bundle_error("hydrated bundle directory cannot be canonicalized", source_details(path, error));
  }
  return canonical;
}

fs::path join_bundle_path(const fs::path& root, std::string_view relative) {
  if (relative.empty()) throw invalid_state_bundle_error("hydrated bundle path is empty", Json{{"path", ""}});
  const fs::path relative_path(relative);
  bool escapes = relative.front() == '/' || relative_path.has_root_name();
  for (const fs::path& part : relative_path) escapes = escapes || part == "..";
  if (escapes) {
    throw invalid_state_bundle_error("hydrated bundle path escapes its root",
                                     escape_details(path_json_text(relative_path), root));
  }
  return root / relative_path;
}

fs::path resolve_bundle_file(const fs::path& root, std::string_view relative) {
  const fs::path canonical_root = canonical_bundle_root(root);
  const fs::path joined = join_bundle_path(canonical_root, relative);
  const EntryStatus status = entry_status(joined);
  if (status.error) {
    throw invalid_state_bundle_error("hydrated bundle file cannot be read", source_details(joined, status.error));
  }
  if (!S_ISREG(status.info.st_mode)) {
    throw invalid_state_bundle_error("hydrated bundle projection is not a regular file", path_details(joined));
  }
  std::error_code error;
  fs::path canonical = fs::canonical(joined, error);
  if (error) {
    throw invalid_state_bundle_error("hydrated bundle file cannot be canonicalized", source_details(joined, error));
  }
  if (!path_below(canonical, canonical_root)) {
    throw invalid_state_bundle_error("hydrated bundle path escapes its root",
                                     escape_details(path_json_text(joined), canonical_root));
  }
  return canonical;
}

std::string hydrated::bundle_relative_path(const fs::path& root, const fs::path& path) {
  const std::optional<fs::path> below = path_below(path, root);
  if (!below) {
    throw invalid_state_bundle_error("hydrated path is outside its bundle", escape_details(path_json_text(path), root));
  }
  const std::string& remainder = below->native();
  if (!text::is_valid_utf8(remainder)) {
    throw invalid_state_bundle_error("hydrated path is not valid UTF-8", path_details(path));
  }
  return remainder;
}

fs::path resolve_artifact_directory(const fs::path& root, std::string_view relative) {
  const fs::path canonical_root = canonical_bundle_root(root);
  const fs::path joined = join_bundle_path(canonical_root, relative);
  const EntryStatus status = entry_status(joined);
  if (status.error) {
    throw invalid_state_bundle_error("hydrated artifact directory cannot be read",
                                     source_details(joined, status.error));
  }
  if (!S_ISDIR(status.info.st_mode)) {
    throw invalid_state_bundle_error("hydrated artifact directory is not a directory", path_details(joined));
  }
  std::error_code error;
  fs::path canonical = fs::canonical(joined, error);
  if (error) {
    throw invalid_state_bundle_error("hydrated artifact directory cannot be canonicalized",
                                     source_details(joined, error));
  }
  if (!path_below(canonical, canonical_root)) {
    throw invalid_state_bundle_error("hydrated artifact directory escapes its root",
                                     escape_details(path_json_text(joined), canonical_root));
  }
  return canonical;
}

}  // namespace velk::client
