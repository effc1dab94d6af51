#include "python/data/artifact_files.hpp"

#include <limits>
#include <system_error>
#include <utility>

#include "python/data/interface_errors.hpp"

namespace velk::python {

void create_directory_tree(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw local_io_error(error.message());
}

void create_artifact_dir(const std::filesystem::path& artifact) { create_directory_tree(artifact.parent_path()); }

std::filesystem::path temporary_sibling(const std::filesystem::path& artifact) {
  std::filesystem::path name = artifact.stem();
  name += ".tmp";
  name += artifact.extension();
  return artifact.parent_path() / name;
}

ArtifactWrite::ArtifactWrite(std::filesystem::path artifact)
    : artifact_(std::move(artifact)), temporary_(temporary_sibling(artifact_)) {}

ArtifactWrite::~ArtifactWrite() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void ArtifactWrite::commit() {
  std::error_code error;
  std::filesystem::rename(temporary_, artifact_, error);
  if (error) throw local_io_error(error.message());
  committed_ = true;
}

void require_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)) || error) throw not_a_file_error(path);
}

spec::DataStats data_stats_of(const FileDigest& digest, std::uint64_t column_count) {
  spec::DataStats stats;
  stats.byte_count = digest.byte_count;
  stats.sha256 = digest.sha256;
  constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  stats.col_count = static_cast<std::uint32_t>(column_count > kMaxCount ? kMaxCount : column_count);
  return stats;
}

spec::DataStats data_stats_for_file(const std::filesystem::path& path, std::uint64_t column_count) {
  return data_stats_of(digest_file(path), column_count);
}

}  // namespace velk::python
