#include "cli/commands/request_body_file.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/failure/read_error.hpp"
#include "base/fs/fs_error.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kRequestBodyExpected = "an operator connection request body";

// Bytes that are zeroed before their memory is freed, also when the buffer
// grows.
class WipedBuffer {
 public:
  WipedBuffer() { text_.reserve(64 * 1024); }
  ~WipedBuffer() { OPENSSL_cleanse(text_.data(), text_.capacity()); }
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;

  void append(const char* bytes, std::size_t count) {
    if (text_.size() + count > text_.capacity()) {
      std::string grown;
      grown.reserve(2 * (text_.size() + count));
      grown.append(text_);
      OPENSSL_cleanse(text_.data(), text_.capacity());
      text_.swap(grown);
    }
    text_.append(bytes, count);
  }
  std::size_t size() const { return text_.size(); }
  std::string_view view() const { return text_; }

 private:
  std::string text_;
};

CliError io_failure(int error_number) { return CliError(CliErrorKind::Io, {fs::os_error_text(error_number)}); }

// Reads the descriptor to its end into `body`; false past the cap.
bool read_descriptor(int descriptor, WipedBuffer& body) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      OPENSSL_cleanse(chunk, sizeof chunk);
      throw io_failure(error_number);
    }
    if (count == 0) break;
    body.append(chunk, static_cast<std::size_t>(count));
    if (body.size() > kMaxRequestBodyBytes) {
      OPENSSL_cleanse(chunk, sizeof chunk);
      return false;
    }
  }
  OPENSSL_cleanse(chunk, sizeof chunk);
  return true;
}

// The whole body of the file, or of standard input for "-".
void read_body(const std::filesystem::path& path, WipedBuffer& body) {
  bool within_cap = true;
  if (path == "-") {
    within_cap = read_descriptor(STDIN_FILENO, body);
  } else {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw io_failure(errno);
    try {
      within_cap = read_descriptor(descriptor, body);
    } catch (...) {
      ::close(descriptor);
      throw;
    }
    ::close(descriptor);
  }
  if (!within_cap) throw cli_invalid_argument("body-file", path.string(), "a request body of at most 16 MiB");
}

template <typename Request, Request (*Read)(std::string_view)>
Request read_request_body(const std::filesystem::path& path) {
  WipedBuffer body;
  read_body(path, body);
  try {
    return Read(body.view());
  } catch (const ReadError& failure) {
    std::string reason(kRequestBodyExpected);
    if (const auto& position = failure.position()) {
      reason +=
          " (mismatch at line " + std::to_string(position->line) + " column " + std::to_string(position->column) + ")";
    }
    throw cli_invalid_argument("body-file", path.string(), std::move(reason));
  }
}

}  // namespace

client::CreateOperatorConnectionRequest read_create_operator_connection_body(const std::filesystem::path& path) {
  return read_request_body<client::CreateOperatorConnectionRequest, client::read_create_operator_connection_text>(path);
}

client::UpdateOperatorConnectionRequest read_update_operator_connection_body(const std::filesystem::path& path) {
  return read_request_body<client::UpdateOperatorConnectionRequest, client::read_update_operator_connection_text>(path);
}

}  // namespace velk::cli
