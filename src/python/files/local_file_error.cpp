#include "python/files/local_file_error.hpp"

#include "base/fs/fs_error.hpp"
#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

LocalFileError LocalFileError::io(int error_number) {
  return LocalFileError(Kind::Io, fs::os_error_text(error_number), error_number);
}

LocalFileError LocalFileError::json(const std::string& message, std::size_t line, std::size_t column) {
  if (line == 0) return LocalFileError(Kind::Json, message);
  return LocalFileError(Kind::Json, message + " at line " + std::to_string(line) + " column " + std::to_string(column));
}

LocalFileError LocalFileError::walk_io(int error_number, const std::optional<std::filesystem::path>& path) {
  std::string text = fs::os_error_text(error_number);
  if (path) text = "IO error for operation on " + path->string() + ": " + text;
  return LocalFileError(Kind::Walk, text, error_number);
}

LocalFileError LocalFileError::walk_loop(const std::filesystem::path& child, const std::filesystem::path& ancestor) {
  return LocalFileError(Kind::Walk,
                        "File system loop found: " + child.string() + " points to an ancestor " + ancestor.string());
}

LocalFileError LocalFileError::prefix_not_found() { return LocalFileError(Kind::PrefixNotFound, "prefix not found"); }

LocalFileError LocalFileError::not_found(const std::filesystem::path& path) {
  return LocalFileError(Kind::NotFound, "local path does not exist: " + path.string());
}

LocalFileError LocalFileError::not_a_file(const std::filesystem::path& path) {
  return LocalFileError(Kind::NotAFile, "local path is not a file: " + path.string());
}

LocalFileError LocalFileError::not_file_or_directory(const std::filesystem::path& path) {
  return LocalFileError(Kind::NotFileOrDirectory, "local path is not a file or directory: " + path.string());
}

spec::VelkError LocalFileError::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Internal, "local IO failed", Json{{"source", what()}});
}

}  // namespace velk::python
