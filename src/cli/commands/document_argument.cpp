#include "cli/commands/document_argument.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/fs/fs_error.hpp"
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

CliError io_failure(int error_number) { return CliError(CliErrorKind::Io, {fs::os_error_text(error_number)}); }

// Reads the descriptor to its end into `bytes`; false past the cap.
bool read_descriptor(int descriptor, DocumentBytes& bytes) {
  char chunk[64 * 1024];
  bool within_cap = true;
  int failure = 0;
  while (within_cap) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) failure = errno;
    if (count <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(count));
    within_cap = bytes.size() <= kMaxDocumentBytes;
  }
  OPENSSL_cleanse(chunk, sizeof chunk);
  if (failure != 0) throw io_failure(failure);
  return within_cap;
}

bool read_standard_input(DocumentBytes& bytes) {
  const std::lock_guard<std::mutex> held(standard_input_lock());
  return read_descriptor(STDIN_FILENO, bytes);
}

bool read_named_file(const std::filesystem::path& path, DocumentBytes& bytes) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw io_failure(errno);
  try {
    const bool within_cap = read_descriptor(descriptor, bytes);
    ::close(descriptor);
    return within_cap;
  } catch (...) {
    ::close(descriptor);
    throw;
  }
}

}  // namespace

DocumentBytes::DocumentBytes() { text_.reserve(64 * 1024); }

DocumentBytes::DocumentBytes(DocumentBytes&& other) noexcept : text_(std::move(other.text_)) {}

DocumentBytes::~DocumentBytes() { OPENSSL_cleanse(text_.data(), text_.capacity()); }

void DocumentBytes::append(const char* bytes, std::size_t count) {
  if (text_.size() + count > text_.capacity()) {
    std::string grown;
    grown.reserve(2 * (text_.size() + count));
    grown.append(text_);
    OPENSSL_cleanse(text_.data(), text_.capacity());
    text_.swap(grown);
  }
  text_.append(bytes, count);
}

std::optional<DocumentBytes> read_document_bytes(const std::filesystem::path& path) {
  DocumentBytes bytes;
  const bool within_cap = names_standard_input(path) ? read_standard_input(bytes) : read_named_file(path, bytes);
  if (!within_cap) return std::nullopt;
  return bytes;
}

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
  const std::optional<DocumentBytes> bytes = read_document_bytes(path);
  if (!bytes) throw cli_file_argument_error(path, "a document of at most 16 MiB");
  if (!text::is_valid_utf8(bytes->view())) throw CliError(CliErrorKind::Io, {"stream did not contain valid UTF-8"});
  return std::string(bytes->view());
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
