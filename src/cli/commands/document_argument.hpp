#pragma once

// The request documents of the command line: the bytes a file argument
// names ("-" is standard input), read whole up to a cap, and the error a bad
// `--file` document becomes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// Whether the path means standard input: "-", also followed by separators
// or "." components ("-/", "-/.").
bool names_standard_input(const std::filesystem::path& path);

inline constexpr std::size_t kMaxDocumentBytes = 16 * 1024 * 1024;

// The bytes of a document, overwritten with zeros when released, also the
// copies left behind as they grow: documents may hold secrets.
class DocumentBytes {
 public:
  DocumentBytes();
  DocumentBytes(DocumentBytes&& other) noexcept;
  DocumentBytes& operator=(DocumentBytes&&) = delete;
  DocumentBytes(const DocumentBytes&) = delete;
  DocumentBytes& operator=(const DocumentBytes&) = delete;
  ~DocumentBytes();

  void append(const char* bytes, std::size_t count);
  std::size_t size() const noexcept { return text_.size(); }
  std::string_view view() const noexcept { return text_; }

 private:
  std::string text_;
};

// All of standard input when the path names it, else the whole file;
// nothing when it holds more than kMaxDocumentBytes. Throws CliError Io
// ("io failed: " and the system's error text, no path).
std::optional<DocumentBytes> read_document_bytes(const std::filesystem::path& path);

// The whole text of a `--file` document (read_document_bytes); it must be
// UTF-8. Throws CliError Io as read_document_bytes, or "stream did not
// contain valid UTF-8"; past the cap, cli_file_argument_error "a document
// of at most 16 MiB".
std::string read_text_argument(const std::filesystem::path& path);

// InvalidArgument for "--file", the path as written (bytes that are not
// UTF-8 replaced), and the reason: "invalid --file <path>: <reason>".
CliError cli_file_argument_error(const std::filesystem::path& path, std::string reason);

// The reason of a document the JSON reader refused: the phrase of the
// failure's class ("JSON matching this command's request contract", "a
// complete JSON document" or "well-formed JSON") and its place.
std::string file_decode_reason(const ReadError& failure);

}  // namespace velk::cli
