#include "client/registry/hydration_publication.hpp"

#include <system_error>
#include <utility>

#include "base/fs/beside_entries.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/replace_with_backup.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/registry/destination_directory.hpp"
#include "client/registry/registry_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

std::string error_text(int error_number) { return std::system_category().message(error_number); }

RegistryError file_failure(int error_number, const std::filesystem::path& path) {
  return RegistryError(RegistryError::ArtifactMaterialization{path_text(path) + ": " + error_text(error_number)});
}

// The directory the destination stands in, made with its ancestors.
void make_parent(const std::filesystem::path& destination) {
  std::filesystem::path parent;
  try {
    parent = fs::beside_directory(destination);
  } catch (const fs::FsError& failure) {
    throw file_failure(failure.error_number(), destination);
  }
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) throw file_failure(error.value(), parent);
}

}  // namespace

void prepare_hydration_destination(const std::filesystem::path& destination) {
  make_parent(destination);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(destination, error);
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) throw file_failure(error.value(), destination);
  if (status.type() != std::filesystem::file_type::directory) {
    throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, "hydration destination is not a directory",
                          Json::object({{"destination", path_text(destination)}}));
  }
  check_destination_replaceable(destination);
}

fs::TempDirectory create_hydration_staging(const std::filesystem::path& destination) {
  try {
    return fs::TempDirectory::create_beside(destination);
  } catch (const fs::FsError& failure) {
    throw file_failure(failure.error_number(), failure.path());
  }
}

void publish_hydration_staging(const std::filesystem::path& staging, const std::filesystem::path& destination) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(destination, error);
  // What appeared there while the bundle was written is checked again.
  if (!error && status.type() != std::filesystem::file_type::not_found) check_destination_replaceable(destination);
  try {
    fs::replace_with_backup(staging, destination);
  } catch (const fs::BackupKeptError& failure) {
    const spec::VelkError publication = file_failure(failure.error_number(), failure.path()).to_velk_error();
    throw spec::VelkError(spec::VelkErrorKind::Internal, "hydration publication and rollback failed",
                          Json::object({{"publication_error", publication.text()},
                                        {"rollback_error", error_text(failure.rollback_error_number())},
                                        {"destination", path_text(destination)},
                                        {"backup", path_text(failure.backup())}}));
  } catch (const fs::FsError& failure) {
    throw file_failure(failure.error_number(), failure.path());
  }
}

}  // namespace velk::client
