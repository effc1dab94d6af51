#include "loader/config_error.hpp"

#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/text/utf8.hpp"

namespace velk::loader {

namespace {

std::string config_error_text(ConfigError::Kind kind, const std::string& message, const std::filesystem::path& path) {
  switch (kind) {
    case ConfigError::Kind::CurrentDir: return "failed to read current directory: " + message;
    case ConfigError::Kind::Io: return "io error at " + path.string() + ": " + message;
    case ConfigError::Kind::TomlSyntax: return "toml parse error at " + path.string() + ": " + message;
    case ConfigError::Kind::SchemaMismatch: return "schema mismatch at " + path.string() + ": " + message;
    case ConfigError::Kind::NameDefaultRejected:
      return "`name` may not be defaulted; remove from table `" + message + "`";
  }
  return message;
}

// The file's final name when it is an ordinary name in UTF-8, else
// "<unknown>".
std::string config_error_file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  const std::string text = name.string();
  if (text.empty() || text == "." || text == ".." || !text::is_valid_utf8(text)) return "<unknown>";
  return text;
}

}  // namespace

ConfigError::ConfigError(Kind kind, std::string message, std::filesystem::path path)
    : kind_(kind),
      message_(std::move(message)),
      path_(std::move(path)),
      text_(config_error_text(kind_, message_, path_)) {}

ConfigError ConfigError::current_dir(const std::error_code& error) {
  return ConfigError(Kind::CurrentDir, fs::os_error_text(error.value()), {});
}

ConfigError ConfigError::io(std::string message, std::filesystem::path path) {
  return ConfigError(Kind::Io, std::move(message), std::move(path));
}

ConfigError ConfigError::toml_syntax(std::string message, std::filesystem::path path) {
  return ConfigError(Kind::TomlSyntax, std::move(message), std::move(path));
}

ConfigError ConfigError::schema_mismatch(std::string message, std::filesystem::path path) {
  return ConfigError(Kind::SchemaMismatch, std::move(message), std::move(path));
}

ConfigError ConfigError::name_default_rejected(std::string table) {
  return ConfigError(Kind::NameDefaultRejected, std::move(table), {});
}

spec::VelkError ConfigError::to_velk_error() const {
  using spec::VelkErrorKind;
  Json details = Json::object();
  switch (kind()) {
    case ConfigError::Kind::CurrentDir:
      details["source"] = "cwd_read";
      return spec::VelkError(VelkErrorKind::Internal, "cwd read: " + message(), std::move(details));
    case ConfigError::Kind::Io:
      details["path"] = config_error_file_name(path());
      details["source"] = "io";
      return spec::VelkError(VelkErrorKind::CfgInvalidToml, message(), std::move(details));
    case ConfigError::Kind::TomlSyntax:
      details["path"] = config_error_file_name(path());
      details["source"] = "toml";
      return spec::VelkError(VelkErrorKind::CfgInvalidToml, message(), std::move(details));
    case ConfigError::Kind::SchemaMismatch:
      details["path"] = config_error_file_name(path());
      details["schema_message"] = message();
      return spec::VelkError(VelkErrorKind::CfgSchemaMismatch, message(), std::move(details));
    case ConfigError::Kind::NameDefaultRejected:
      details["table"] = message();
      return spec::VelkError(VelkErrorKind::CfgNameDefaultRejected,
                             "`name` may not be defaulted; remove from table `" + message() + "`", std::move(details));
  }
  return spec::VelkError(VelkErrorKind::Internal, what());
}

}  // namespace velk::loader
