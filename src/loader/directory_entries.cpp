#include "loader/directory_entries.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>

#include "loader/loader_diagnostic.hpp"

namespace velk::loader {
namespace {

EntryType entry_type_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISREG(mode)) return EntryType::RegularFile;
  if (S_ISLNK(mode)) return EntryType::SymbolicLink;
  return EntryType::Other;
}

// The type the listing gives, or the one lstat finds where it gives none.
EntryType entry_type(const dirent& entry, const std::filesystem::path& path) {
  switch (entry.d_type) {
    case DT_DIR: return EntryType::Directory;
    case DT_REG: return EntryType::RegularFile;
    case DT_LNK: return EntryType::SymbolicLink;
    case DT_UNKNOWN: break;
    default: return EntryType::Other;
  }
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw LoaderFailure(io_diagnostic(errno, path));
  return entry_type_of_mode(status.st_mode);
}

}  // namespace

void for_each_directory_entry(
    const std::filesystem::path& directory,
    const std::function<void(const std::filesystem::path& path, std::string_view name, EntryType type)>& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) throw LoaderFailure(io_diagnostic(errno, directory));
  std::string prefix = directory.native();
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) throw LoaderFailure(io_diagnostic(errno, directory));
      return;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::filesystem::path path(prefix + entry->d_name);
    visit(path, name, entry_type(*entry, path));
  }
}

}  // namespace velk::loader
