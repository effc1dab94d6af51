#include "cli/commands/document_argument.hpp"

#include <unistd.h>

#include <mutex>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "base/text/utf8_check.hpp"
#include "client/gateway_admin/json_read_failure.hpp"

namespace velk::cli {
namespace {

// Holders of standard input read it one at a time.
std::mutex& standard_input_lock() {
  static std::mutex lock;
  return lock;
}

std::string read_standard_input() {
  const std::lock_guard<std::mutex> held(standard_input_lock());
  return fs::read_open_file(STDIN_FILENO, "-");
}

}  // namespace

bool names_standard_input(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (!text.starts_with('-')) return false;
  std::string_view rest = std::string_view(text).substr(1);
  if (rest.empty()) return true;
  if (!rest.starts_with('/')) return false;
  for (char c : rest) {
    if (c != '/' && c != '.') return false;
  }
  // Only "." components may follow, never "..".
  return rest.find("..") == std::string_view::npos;
}

std::string read_text_argument(const std::filesystem::path& path) {
  std::string text;
  try {
    text = names_standard_input(path) ? read_standard_input() : fs::read_file(path);
  } catch (const fs::FsError& failure) {
    throw CliError(CliErrorKind::Io, {failure.what()});
  }
  if (!text::is_valid_utf8(text)) throw CliError(CliErrorKind::Io, {"stream did not contain valid UTF-8"});
  return text;
}

CliError cli_file_argument_error(const std::filesystem::path& path, std::string reason) {
  return cli_invalid_argument_as_written("--file", text::utf8_lossy(path.native()), std::move(reason));
}

std::string file_decode_reason(const ReadError& failure) {
  switch (client::classify_json_read_failure(failure)) {
    case client::JsonReadFailure::Eof: return client::decode_failure_reason("a complete JSON document", failure);
    case client::JsonReadFailure::Syntax: return client::decode_failure_reason("well-formed JSON", failure);
    case client::JsonReadFailure::Data: break;
  }
  return client::decode_failure_reason("JSON matching this command's request contract", failure);
}

}  // namespace velk::cli
