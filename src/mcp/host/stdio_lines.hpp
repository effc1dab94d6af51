#pragma once

// Newline-delimited messages over a pair of file descriptors, as the MCP
// stdio transport frames them.

#include <asio/any_io_executor.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"

namespace velk::mcp {

class LineReader {
 public:
  // Reads a duplicate of `fd`.
  LineReader(const asio::any_io_executor& executor, int fd);
  // The next line without its line end ("\n" or "\r\n"); none at the end of
  // the input. A last line without a line end counts.
  runtime::Task<std::optional<std::string>> next_line();

 private:
  asio::posix::stream_descriptor input_;
  std::string buffered_;
  bool ended_ = false;
};

// Writes the text and a line feed to `fd`, waiting until all is written.
// False when the reader has gone.
bool write_line(int fd, std::string_view text);

}  // namespace velk::mcp
