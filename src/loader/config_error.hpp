#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::loader {

// The failure of finding, loading or reading a workspace's velk.toml. what()
// is the text form the workspace loader reports; copies are plain value
// copies, so a cached failure can be handed out again.
class ConfigError : public spec::CatalogueFailure {
 public:
  enum class Kind { CurrentDir, Io, TomlSyntax, SchemaMismatch, NameDefaultRejected };

  // Reading the process's current directory failed.
  static ConfigError current_dir(const std::error_code& error);
  static ConfigError io(std::string message, std::filesystem::path path);
  static ConfigError toml_syntax(std::string message, std::filesystem::path path);
  static ConfigError schema_mismatch(std::string message, std::filesystem::path path);
  // `table` is the header of the table that sets `name` ("[defaults]").
  static ConfigError name_default_rejected(std::string table);

  Kind kind() const { return kind_; }
  // The variant's message: the operating system's text for CurrentDir, the
  // table header for NameDefaultRejected.
  const std::string& message() const { return message_; }
  const std::filesystem::path& path() const { return path_; }

  const char* what() const noexcept override { return text_.c_str(); }

  // The platform error. The details name the file by its final name only,
  // never by its full path.
  spec::VelkError to_velk_error() const override;

 private:
  ConfigError(Kind kind, std::string message, std::filesystem::path path);

  Kind kind_;
  std::string message_;
  std::filesystem::path path_;
  std::string text_;
};

}  // namespace velk::loader
