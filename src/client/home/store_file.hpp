#pragma once

// The files of the configuration home.

#include <filesystem>
#include <string>
#include <string_view>

namespace velk::client {

inline constexpr std::string_view kConfigFileName = "config.toml";
inline constexpr std::string_view kCredentialsFileName = "credentials.toml";

// One file of a configuration home: the home directory and the file's name.
struct StoreFile {
  std::filesystem::path dir;
  std::string name;

  static StoreFile config(std::filesystem::path home) { return {std::move(home), std::string(kConfigFileName)}; }
  static StoreFile credentials(std::filesystem::path home) {
    return {std::move(home), std::string(kCredentialsFileName)};
  }

  std::filesystem::path path() const { return dir / name; }
};

}  // namespace velk::client
