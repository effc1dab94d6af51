#pragma once

// The compressions of a JSON Lines artifact, applied to the whole text in
// memory. Every failure is "local IO failed" with the codec's text.

#include <string>
#include <string_view>

#include "spec/model_data/data_spec.hpp"

namespace velk::python {

// One gzip member with a fixed header (no name, modification time 0,
// operating system 255), deflated at level 6: equal text, equal bytes.
std::string gzip_encode_bytes(std::string_view text);

// One Zstandard frame at the library's default level.
std::string zstd_encode_bytes(std::string_view text);

// The text compressed as `compression` says.
std::string encode_jsonl_bytes(std::string_view text, spec::JsonlCompression compression);

// The text of file bytes. gzip: every member, one after another (zero bytes
// of padding after a member are skipped and no bytes are no members, as
// Python's gzip module reads them); a bad header is "invalid gzip header", a broken stream "corrupt deflate
// stream", a checksum mismatch zlib's own text. zstd: every frame; input
// that is empty or ends inside a frame is "incomplete frame".
std::string decode_jsonl_bytes(std::string_view bytes, spec::JsonlCompression compression);

}  // namespace velk::python
