#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/failure/failure.hpp"

namespace velk::fs {

// The operating system's description of an error number followed by the
// number, as in "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// A failed file operation: the error number, the path it concerned, and a
// text that starts with os_error_text (or is a fixed text of its own, such
// as "too many temporary files exist").
class FsError : public velk::Failure {
 public:
  FsError(int error_number, std::filesystem::path path, const std::string& text)
      : velk::Failure(text), error_number_(error_number), path_(std::move(path)) {}

  // The text of error_number alone, no path.
  static FsError from_errno(int error_number, std::filesystem::path path) {
    return FsError(error_number, std::move(path), os_error_text(error_number));
  }

  int error_number() const noexcept { return error_number_; }
  const std::filesystem::path& path() const noexcept { return path_; }

  FailureReport report() const override;

 private:
  int error_number_;
  std::filesystem::path path_;
};

}  // namespace velk::fs
