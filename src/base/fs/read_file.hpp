#pragma once

#include <filesystem>
#include <string>

namespace velk::fs {

// The whole content of a file, as bytes. Throws FsError with the operating
// system's error (opening a directory fails too).
std::string read_file(const std::filesystem::path& path);

// The rest of the content of a file already open for reading, which stays
// open. Throws FsError naming `path`.
std::string read_open_file(int descriptor, const std::filesystem::path& path);

}  // namespace velk::fs
