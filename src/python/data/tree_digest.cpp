#include "python/data/tree_digest.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/crypto/sha256.hpp"
#include "base/text/hex.hpp"
#include "base/text/utf8_check.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/path_order.hpp"

namespace velk::python {
namespace {

// The regular files below the directory, as "/"-joined paths relative to
// it, in path-component order.
std::vector<std::string> relative_regular_files(const std::filesystem::path& directory) {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::recursive_directory_iterator entries(directory, error);
  if (error) throw local_io_error(error.message());
  for (auto end = std::filesystem::recursive_directory_iterator(); entries != end; entries.increment(error)) {
    if (error) throw local_io_error(error.message());
    std::error_code kind_error;
    const bool regular = std::filesystem::is_regular_file(entries->symlink_status(kind_error));
    if (kind_error) throw local_io_error(kind_error.message());
    if (regular) files.push_back(entries->path().lexically_relative(directory).generic_string());
  }
  if (error) throw local_io_error(error.message());
  std::sort(files.begin(), files.end(), path_components_less);
  return files;
}

FileDigest digest_tree(const std::filesystem::path& directory) {
  crypto::Sha256 hasher;
  FileDigest tree;
  constexpr std::string_view kZero("\0", 1);
  for (const std::string& file : relative_regular_files(directory)) {
    const FileDigest digest = digest_file(directory / file);
    hasher.update(text::utf8_lossy(file));
    hasher.update(kZero);
    hasher.update(digest.sha256);
    hasher.update(kZero);
    tree.byte_count += digest.byte_count;
  }
  tree.sha256 = text::to_hex_lower(hasher.finish());
  return tree;
}

}  // namespace

FileDigest digest_file_or_tree(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) throw local_io_error("local path does not exist: " + path.string());
  if (std::filesystem::is_regular_file(status)) return digest_file(path);
  if (std::filesystem::is_directory(status)) return digest_tree(path);
  throw local_io_error("local path is not a file or directory: " + path.string());
}

}  // namespace velk::python
