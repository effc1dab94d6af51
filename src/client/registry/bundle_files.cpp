#include "client/registry/bundle_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/write_all.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/registry/registry_error.hpp"

namespace velk::client {
namespace {

RegistryError file_failure(int error_number, const std::filesystem::path& path) {
  return RegistryError(
      RegistryError::ArtifactMaterialization{path_text(path) + ": " + fs::os_error_text(error_number)});
}

spec::VelkError internal_failure(std::string message, Json details) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::move(message), std::move(details));
}

}  // namespace

spec::VelkError bundle_serialization_failure(const std::filesystem::path& path, const std::string& error) {
  return internal_failure("failed to serialize hydrated bundle YAML",
                          Json::object({{"path", path_text(path)}, {"error", error}}));
}

bool is_inside_bundle(const std::filesystem::path& root, const std::filesystem::path& path) {
  std::string relative;
  try {
    relative = bundle_relative_path(path, root);
  } catch (const spec::VelkError&) {
    return false;
  }
  std::filesystem::path walked = root;
  for (const auto& component : std::filesystem::path(relative)) {
    walked /= component;
    struct stat status {};
    if (::lstat(walked.c_str(), &status) != 0) return true;  // nothing below exists yet
    if (S_ISLNK(status.st_mode)) return false;
  }
  return true;
}

void create_bundle_directories(const std::filesystem::path& root, const std::filesystem::path& directory) {
  std::filesystem::path walked = root;
  for (const auto& component : std::filesystem::path(bundle_relative_path(directory, root))) {
    walked /= component;
    if (::mkdir(walked.c_str(), 0777) == 0) continue;
    const int error = errno;
    struct stat status {};
    if (error != EEXIST || ::lstat(walked.c_str(), &status) != 0) throw file_failure(error, walked);
    if (S_ISLNK(status.st_mode)) throw bundle_escape_error(directory, root);
    if (!S_ISDIR(status.st_mode)) throw file_failure(ENOTDIR, walked);
  }
}

void create_bundle_document_directory(const std::filesystem::path& root, const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    throw internal_failure("hydration output path has no parent", Json::object({{"path", path_text(path)}}));
  }
  create_bundle_directories(root, parent);
}

void write_bundle_file(const std::filesystem::path& path, std::string_view text) {
  try {
    fs::write_new_file(path, text);
  } catch (const fs::FsError& failure) {
    throw file_failure(failure.error_number(), path);
  }
}

}  // namespace velk::client
