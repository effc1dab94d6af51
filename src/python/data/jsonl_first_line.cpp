#include "python/data/jsonl_first_line.hpp"

#include <zlib.h>
#include <zstd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "base/text/unicode_space.hpp"
#include "base/text/utf8_check.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

constexpr std::size_t kBufferSize = 8192;

// Bytes of the file as stored.
class RawReader {
 public:
  explicit RawReader(const std::string& path) : file_(path, std::ios::binary) {
    if (!file_) throw local_io_error(std::system_category().message(errno));
  }
  // Appends up to one buffer of bytes; false at the end.
  bool read_into(std::string& out) {
    std::array<char, kBufferSize> buffer;
    file_.read(buffer.data(), buffer.size());
    const std::streamsize count = file_.gcount();
    if (file_.bad()) throw local_io_error("failed to read the JSON Lines file");
    out.append(buffer.data(), static_cast<std::size_t>(count));
    return count > 0;
  }

 private:
  std::ifstream file_;
};

class GzipReader {
 public:
  explicit GzipReader(const std::string& path) : raw_(path) {
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw local_io_error("gzip decoder failed to start");
  }
  ~GzipReader() { inflateEnd(&stream_); }
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  bool read_into(std::string& out) {
    while (true) {
      if (stream_.avail_in == 0) {
        input_.clear();
        if (!raw_.read_into(input_)) return false;
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(input_.size());
      }
      std::array<char, kBufferSize> buffer;
      stream_.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream_.avail_out = static_cast<uInt>(buffer.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        // A further member may follow.
        if (inflateReset(&stream_) != Z_OK) throw local_io_error("corrupt deflate stream");
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        throw local_io_error("corrupt deflate stream");
      }
      const std::size_t produced = buffer.size() - stream_.avail_out;
      out.append(buffer.data(), produced);
      if (produced > 0) return true;
    }
  }

 private:
  RawReader raw_;
  z_stream stream_{};
  std::string input_;
};

class ZstdReader {
 public:
  explicit ZstdReader(const std::string& path) : raw_(path), stream_(ZSTD_createDStream()) {
    if (stream_ == nullptr) throw local_io_error("zstd decoder failed to start");
  }
  ~ZstdReader() { ZSTD_freeDStream(stream_); }
  ZstdReader(const ZstdReader&) = delete;
  ZstdReader& operator=(const ZstdReader&) = delete;

  bool read_into(std::string& out) {
    while (true) {
      if (input_.pos == input_.size) {
        pending_.clear();
        if (!raw_.read_into(pending_)) return false;
        input_ = ZSTD_inBuffer{pending_.data(), pending_.size(), 0};
      }
      std::array<char, kBufferSize> buffer;
      ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
      const std::size_t status = ZSTD_decompressStream(stream_, &output, &input_);
      if (ZSTD_isError(status) != 0) throw local_io_error(ZSTD_getErrorName(status));
      out.append(buffer.data(), output.pos);
      if (output.pos > 0) return true;
    }
  }

 private:
  RawReader raw_;
  ZSTD_DStream* stream_;
  std::string pending_;
  ZSTD_inBuffer input_{nullptr, 0, 0};
};

// The line when it is not blank; a line that is not UTF-8 is refused.
std::optional<std::string> content_line(std::string_view line) {
  if (text::find_utf8_error(line)) throw local_io_error("stream did not contain valid UTF-8");
  if (text::trim_unicode_space(line).empty()) return std::nullopt;
  return std::string(line);
}

// One pass over the stream: each byte is searched for a newline once, and
// the blank lines already passed are dropped before every read, so `text`
// holds no more than the current line and one buffer.
template <class Reader>
std::optional<std::string> first_line(Reader& reader) {
  std::string text;
  std::size_t line_start = 0;
  std::size_t searched = 0;
  while (true) {
    const std::size_t end = text.find('\n', searched);
    if (end == std::string::npos) {
      text.erase(0, line_start);
      line_start = 0;
      searched = text.size();
      if (!reader.read_into(text)) return content_line(text);
      continue;
    }
    if (auto line = content_line(std::string_view(text).substr(line_start, end - line_start))) return line;
    line_start = searched = end + 1;
  }
}

}  // namespace

std::optional<std::string> jsonl_first_line(const std::string& path, std::string_view compression) {
  if (compression == "gzip") {
    GzipReader reader(path);
    return first_line(reader);
  }
  if (compression == "zstd") {
    ZstdReader reader(path);
    return first_line(reader);
  }
  RawReader reader(path);
  return first_line(reader);
}

}  // namespace velk::python
