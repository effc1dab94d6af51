#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace velk::loader {

// The type of a directory entry as the entry itself is: a symbolic link is
// a link, whatever it leads to.
enum class EntryType { Directory, RegularFile, SymbolicLink, Other };

// Calls visit(path, name, type) for each entry of `directory` ("." and ".."
// excepted) in the order the file system lists them; `path` is the
// directory joined with `name`. Throws LoaderFailure (VELK_LOADER_400_IO)
// naming the directory when it cannot be opened or listed, the entry when
// its type cannot be read. What visit throws passes through.
void for_each_directory_entry(
    const std::filesystem::path& directory,
    const std::function<void(const std::filesystem::path& path, std::string_view name, EntryType type)>& visit);

}  // namespace velk::loader
