#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "spec/error/catalogue_failure.hpp"

namespace velk::python {

// A failure of the local file helpers; what() is its text form.
class LocalFileError : public spec::CatalogueFailure {
 public:
  enum class Kind { Io, Json, Walk, PrefixNotFound, NotFound, NotAFile, NotFileOrDirectory };

  // An operating-system error: "<description> (os error <n>)".
  static LocalFileError io(int error_number);
  // A JSON text error: the message, then " at line <l> column <c>" unless
  // the line is 0.
  static LocalFileError json(const std::string& message, std::size_t line, std::size_t column);
  // A directory-walk I/O error: "IO error for operation on <path>: <error>",
  // or the error's text alone without a path.
  static LocalFileError walk_io(int error_number, const std::optional<std::filesystem::path>& path);
  // "File system loop found: <child> points to an ancestor <ancestor>".
  static LocalFileError walk_loop(const std::filesystem::path& child, const std::filesystem::path& ancestor);
  // "prefix not found": a path outside the base it was made relative to.
  static LocalFileError prefix_not_found();
  static LocalFileError not_found(const std::filesystem::path& path);
  static LocalFileError not_a_file(const std::filesystem::path& path);
  static LocalFileError not_file_or_directory(const std::filesystem::path& path);

  Kind kind() const noexcept { return kind_; }
  // The operating-system error number of Io and Walk I/O errors.
  std::optional<int> error_number() const noexcept { return error_number_; }

  spec::VelkError to_velk_error() const override;

 private:
  LocalFileError(Kind kind, const std::string& text, std::optional<int> error_number = std::nullopt)
      : spec::CatalogueFailure(text), kind_(kind), error_number_(error_number) {}

  Kind kind_;
  std::optional<int> error_number_;
};

}  // namespace velk::python
