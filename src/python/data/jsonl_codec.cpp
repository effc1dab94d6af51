#include "python/data/jsonl_codec.hpp"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

constexpr int kGzipWindowBits = 16 + MAX_WBITS;
constexpr int kGzipLevel = 6;
constexpr int kDeflateMemoryLevel = 8;
constexpr int kUnknownOperatingSystem = 255;
constexpr std::size_t kCodecChunkSize = std::size_t{1} << 16;

// Hands zlib the next bytes, as many as its 32-bit count holds; the count
// handed.
std::size_t feed(z_stream& stream, std::string_view bytes) {
  const std::size_t count = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
  // zlib takes a non-const pointer but does not write through next_in.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(count);
  return count;
}

class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, kGzipLevel, Z_DEFLATED, kGzipWindowBits, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      throw local_io_error("gzip encoder failed to start");
    }
    header_.os = kUnknownOperatingSystem;
    if (deflateSetHeader(&stream_, &header_) != Z_OK) throw local_io_error("gzip encoder refused its header");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string encode(std::string_view text) {
    std::string out;
    std::size_t fed = 0;
    std::array<char, kCodecChunkSize> buffer;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (stream_.avail_in == 0) fed += feed(stream_, text.substr(fed));
      stream_.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream_.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&stream_, fed == text.size() ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) throw local_io_error(stream_.msg != nullptr ? stream_.msg : "gzip encoder failed");
      out.append(buffer.data(), buffer.size() - stream_.avail_out);
    }
    return out;
  }

 private:
  z_stream stream_{};
  gz_header header_{};
};

class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&stream_, kGzipWindowBits) != Z_OK) throw local_io_error("gzip decoder failed to start");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::string decode(std::string_view bytes) {
    std::string out;
    std::string_view rest = bytes;
    while (!rest.empty()) {
      rest = rest.substr(decode_member(rest, out));
      rest = rest.substr(std::min(rest.find_first_not_of('\0'), rest.size()));
      if (inflateReset(&stream_) != Z_OK) throw local_io_error("corrupt deflate stream");
    }
    return out;
  }

 private:
  // Inflates the member at the start of `bytes` into `out`; the count of
  // bytes it took.
  std::size_t decode_member(std::string_view bytes, std::string& out) {
    std::size_t fed = 0;
    stream_.avail_in = 0;
    std::array<char, kCodecChunkSize> buffer;
    while (true) {
      if (stream_.avail_in == 0) fed += feed(stream_, bytes.substr(fed));
      stream_.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream_.avail_out = static_cast<uInt>(buffer.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      out.append(buffer.data(), buffer.size() - stream_.avail_out);
      if (status == Z_STREAM_END) return fed - stream_.avail_in;
      if (status == Z_DATA_ERROR) throw local_io_error(data_error_text());
      // Every byte taken and room left over: the member was cut short.
      const bool input_left = stream_.avail_in > 0 || fed < bytes.size();
      if ((status != Z_OK && status != Z_BUF_ERROR) || (!input_left && stream_.avail_out > 0)) {
        throw local_io_error("corrupt deflate stream");
      }
    }
  }

  std::string data_error_text() const {
    const char* message = stream_.msg != nullptr ? stream_.msg : "";
    for (const char* header_error :
         {"incorrect header check", "unknown compression method", "unknown header flags set", "header crc mismatch"}) {
      if (std::strcmp(message, header_error) == 0) return "invalid gzip header";
    }
    for (const char* check_error : {"incorrect data check", "incorrect length check"}) {
      if (std::strcmp(message, check_error) == 0) return message;
    }
    return "corrupt deflate stream";
  }

  z_stream stream_{};
};

struct ZstdStreamFree {
  void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
};

std::string zstd_decode(std::string_view bytes) {
  const std::unique_ptr<ZSTD_DStream, ZstdStreamFree> stream(ZSTD_createDStream());
  if (!stream) throw local_io_error("zstd decoder failed to start");
  std::string out;
  ZSTD_inBuffer input{bytes.data(), bytes.size(), 0};
  std::array<char, kCodecChunkSize> buffer;
  // 0 once a frame has been decoded whole; non-zero inside a frame.
  std::size_t pending = 1;
  while (input.pos < input.size || pending != 0) {
    ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
    pending = ZSTD_decompressStream(stream.get(), &output, &input);
    if (ZSTD_isError(pending) != 0) throw local_io_error(ZSTD_getErrorName(pending));
    out.append(buffer.data(), output.pos);
    // All input used, the output not full, the frame unfinished: cut short.
    if (pending != 0 && input.pos == input.size && output.pos < output.size) break;
  }
  if (pending != 0) throw local_io_error("incomplete frame");
  return out;
}

}  // namespace

std::string gzip_encode_bytes(std::string_view text) {
  Deflater deflater;
  return deflater.encode(text);
}

std::string zstd_encode_bytes(std::string_view text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 0);
  if (ZSTD_isError(size) != 0) throw local_io_error(ZSTD_getErrorName(size));
  out.resize(size);
  return out;
}

std::string encode_jsonl_bytes(std::string_view text, spec::JsonlCompression compression) {
  switch (compression) {
    case spec::JsonlCompression::Gzip: return gzip_encode_bytes(text);
    case spec::JsonlCompression::Zstd: return zstd_encode_bytes(text);
    case spec::JsonlCompression::None: break;
  }
  return std::string(text);
}

std::string decode_jsonl_bytes(std::string_view bytes, spec::JsonlCompression compression) {
  switch (compression) {
    case spec::JsonlCompression::Gzip: {
      Inflater inflater;
      return inflater.decode(bytes);
    }
    case spec::JsonlCompression::Zstd: return zstd_decode(bytes);
    case spec::JsonlCompression::None: break;
  }
  return std::string(bytes);
}

}  // namespace velk::python
