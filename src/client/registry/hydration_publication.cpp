#include "client/registry/hydration_publication.hpp"

#include <system_error>
#include <utility>

#include "base/id/uuid.hpp"
#include "base/text/utf8_check.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/registry/destination_directory.hpp"
#include "client/registry/registry_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

RegistryError file_failure(const std::error_code& error, const std::filesystem::path& path) {
  return RegistryError(RegistryError::ArtifactMaterialization{path_text(path) + ": " + error.message()});
}

// A sibling of the destination: ".<base><infix><uuid v7>".
std::filesystem::path sibling(const std::filesystem::path& destination, std::string_view infix) {
  return hydration_parent(destination) /
         ("." + hydration_base_name(destination) + std::string(infix) + id::Uuid::new_v7().hyphenated());
}

void rename_or_throw(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw file_failure(error, from);
}

}  // namespace

std::filesystem::path hydration_parent(const std::filesystem::path& destination) {
  const std::filesystem::path parent = destination.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::string hydration_base_name(const std::filesystem::path& destination) {
  const std::string name = destination.filename().native();
  const bool normal = !name.empty() && name != "." && name != ".." && !text::find_utf8_error(name);
  return normal ? name : std::string("velk-state");
}

void prepare_hydration_destination(const std::filesystem::path& destination) {
  const std::filesystem::path parent = hydration_parent(destination);
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) throw file_failure(error, parent);
  const std::filesystem::file_status status = std::filesystem::symlink_status(destination, error);
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) throw file_failure(error, destination);
  if (status.type() != std::filesystem::file_type::directory) {
    throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, "hydration destination is not a directory",
                          Json::object({{"destination", path_text(destination)}}));
  }
  check_destination_replaceable(destination);
}

std::filesystem::path create_hydration_staging(const std::filesystem::path& destination) {
  const std::filesystem::path staging = sibling(destination, ".staging-");
  std::error_code error;
  if (!std::filesystem::create_directory(staging, error) || error) {
    throw file_failure(error ? error : std::make_error_code(std::errc::file_exists), staging);
  }
  return staging;
}

void publish_hydration_staging(const std::filesystem::path& staging, const std::filesystem::path& destination) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(destination, error);
  if (error || status.type() == std::filesystem::file_type::not_found) {
    rename_or_throw(staging, destination);
    return;
  }
  // What appeared there while the bundle was written is checked again.
  check_destination_replaceable(destination);
  const std::filesystem::path backup = sibling(destination, ".previous-");
  rename_or_throw(destination, backup);
  std::filesystem::rename(staging, destination, error);
  if (!error) {
    std::filesystem::remove_all(backup, error);  // the new bundle is in place either way
    return;
  }
  const spec::VelkError publication = registry_error_to_velk_error(file_failure(error, staging));
  std::error_code rollback;
  std::filesystem::rename(backup, destination, rollback);
  if (!rollback) throw publication;
  throw spec::VelkError(spec::VelkErrorKind::Internal, "hydration publication and rollback failed",
                        Json::object({{"publication_error", publication.text()},
                                      {"rollback_error", rollback.message()},
                                      {"destination", path_text(destination)},
                                      {"backup", path_text(backup)}}));
}

}  // namespace velk::client
