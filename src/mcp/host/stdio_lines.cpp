#include "mcp/host/stdio_lines.hpp"

#include <unistd.h>
#include <array>
#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/redirect_error.hpp>
#include <cerrno>
#include <system_error>

namespace velk::mcp {

LineReader::LineReader(const asio::any_io_executor& executor, int fd) : input_(executor, ::dup(fd)) {}

runtime::Task<std::optional<std::string>> LineReader::next_line() {
  std::array<char, 64 * 1024> chunk{};
  std::size_t searched = 0;
  while (true) {
    const std::size_t end = buffered_.find('\n', searched);
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (line.ends_with('\r')) line.pop_back();
      co_return line;
    }
    if (ended_) {
      if (buffered_.empty()) co_return std::nullopt;
      co_return std::exchange(buffered_, std::string());
    }
    searched = buffered_.size();
    asio::error_code error;
    auto buffer = asio::buffer(chunk);
    const std::size_t read = co_await input_.async_read_some(buffer, asio::redirect_error(asio::use_awaitable, error));
    if (error == asio::error::operation_aborted) throw std::system_error(error);
    buffered_.append(chunk.data(), read);
    if (error) ended_ = true;
  }
}

bool write_line(int fd, std::string_view text) {
  std::string framed;
  framed.reserve(text.size() + 1);
  framed.append(text);
  framed.push_back('\n');
  std::string_view rest = framed;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace velk::mcp
