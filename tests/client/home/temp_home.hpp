#pragma once

// A configuration home in a fresh temporary directory, removed afterwards.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "client/error/client_error.hpp"

namespace velk::client {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-home-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    ::chmod(root_.c_str(), 0700);
  }
  ~TempHome() { std::filesystem::remove_all(root_); }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& dir() const { return root_; }

  // Writes a file of the home with the given mode.
  std::filesystem::path write(std::string_view name, std::string_view text, mode_t mode = 0600) const {
    const std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  std::string read(std::string_view name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_;
};

// "reason: detail" of a store failure, or "ok" when `action` succeeds.
template <class Action>
std::string store_outcome(Action&& action) {
  try {
    action();
    return "ok";
  } catch (const ClientError& error) {
    if (const auto* unusable = std::get_if<ClientError::SavedLoginUnusable>(&error.failure())) {
      return unusable->reason + ": " + unusable->detail;
    }
    return error.what();
  }
}

}  // namespace velk::client
