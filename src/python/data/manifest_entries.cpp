#include "python/data/manifest_entries.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "base/text/utf8_check.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/path_order.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

// A directory's identity, to recognise it when a link leads back to it.
struct DirectoryId {
  dev_t device;
  ino_t inode;
  friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

class RegularFileWalk {
 public:
  std::vector<std::filesystem::path> files;

  void walk(const std::filesystem::path& directory, DirectoryId id, int depth) {
    ancestors_.push_back(id);
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) throw local_io_error(error.message());
    for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
      if (error) throw local_io_error(error.message());
      visit(entries->path(), depth + 1);
    }
    if (error) throw local_io_error(error.message());
    ancestors_.pop_back();
  }

 private:
  void visit(const std::filesystem::path& path, int depth) {
    if (depth > kManifestWalkDepth) return;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode)) {
      files.push_back(path);
    } else if (S_ISDIR(status.st_mode)) {
      const DirectoryId id{status.st_dev, status.st_ino};
      if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) return;
      walk(path, id, depth);
    }
  }

  std::vector<DirectoryId> ancestors_;
};

ManifestEntries entries_from_json(const Json& value) {
  if (value.is_string()) return manifest_entries_from_path(value.get<std::string>());
  if (value.is_array()) return manifest_entries_from_json_list(value);
  if (value.is_object()) {
    if (const auto files = value.find("files"); files != value.end()) return manifest_entries_from_json_list(*files);
    if (const auto path = value.find("path"); path != value.end() && path->is_string()) {
      return manifest_entries_from_path(path->get<std::string>());
    }
    throw data_validation_error("manifest object must contain files or path");
  }
  throw data_validation_error("manifest data must be a path, sequence of paths, or manifest object");
}

}  // namespace

ManifestEntries manifest_entries_from_data(PyObject* data) {
  if (is_path_like(data)) return manifest_entries_from_path(path_text(data));
  return entries_from_json(converting_python_errors([&] { return str_keyed_json_value(data); }));
}

ManifestEntries manifest_entries_from_path(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw local_io_error("local path does not exist: " + path);
  if (S_ISREG(status.st_mode)) return {path};
  ManifestEntries entries;
  for (const std::filesystem::path& file : walk_regular_files(path)) entries.push_back(text::utf8_lossy(file.native()));
  std::sort(entries.begin(), entries.end(), path_components_less);
  return entries;
}

std::vector<std::filesystem::path> walk_regular_files(const std::filesystem::path& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) throw local_io_error(std::system_category().message(errno));
  RegularFileWalk walk;
  walk.walk(directory, DirectoryId{status.st_dev, status.st_ino}, 0);
  return std::move(walk.files);
}

ManifestEntries manifest_entries_from_json_list(const Json& value) {
  if (!value.is_array()) throw data_validation_error("manifest files must be a JSON array of paths or objects");
  ManifestEntries entries;
  for (const Json& element : value) {
    if (element.is_string()) {
      entries.push_back(element.get<std::string>());
    } else if (element.is_object()) {
      const auto path = element.find("path");
      if (path == element.end() || !path->is_string()) {
        throw data_validation_error("manifest file objects must contain a path string");
      }
      entries.push_back(path->get<std::string>());
    } else {
      throw data_validation_error("manifest file entries must be paths or objects");
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace velk::python
