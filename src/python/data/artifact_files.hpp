#pragma once

// The file steps of saving and loading a data artifact. A library writes an
// artifact into a temporary sibling, which then takes the artifact's place
// by a rename, so a crash leaves the old artifact or the new one whole.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "python/data/file_digest.hpp"
#include "spec/model_data/data_parts.hpp"

namespace velk::python {

// Creates a directory and its missing ancestors (0777 before the umask);
// an existing directory is accepted; a failure is "local IO failed".
void create_directory_tree(const std::filesystem::path& directory);

// Creates the artifact's parent directory and its missing ancestors (0777
// before the umask); a failure is "local IO failed".
void create_artifact_dir(const std::filesystem::path& artifact);

// "data/data.parquet" -> "data/data.tmp.parquet": the extension stays last,
// as the NumPy writers require.
std::filesystem::path temporary_sibling(const std::filesystem::path& artifact);

// The temporary file being written; removed unless committed.
class ArtifactWrite {
 public:
  explicit ArtifactWrite(std::filesystem::path artifact);
  ~ArtifactWrite();
  ArtifactWrite(const ArtifactWrite&) = delete;
  ArtifactWrite& operator=(const ArtifactWrite&) = delete;

  const std::filesystem::path& temporary() const noexcept { return temporary_; }
  // Renames the written file onto the artifact; a failure is "local IO failed".
  void commit();

 private:
  std::filesystem::path artifact_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

// Refuses a path that is not a regular file (links followed) with "local
// IO failed", {"source": "local path is not a file: <path>"}.
void require_regular_file(const std::filesystem::path& path);

// The statistics of a written artifact: its byte count and SHA-256 digest,
// no row count, the column count saturated at 4294967295.
spec::DataStats data_stats_of(const FileDigest& digest, std::uint64_t column_count);

// The same of a file read now; a path that is not a regular file, or a read
// failure, is "local IO failed".
spec::DataStats data_stats_for_file(const std::filesystem::path& path, std::uint64_t column_count);

}  // namespace velk::python
