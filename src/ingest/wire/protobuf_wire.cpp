#include "ingest/wire/protobuf_wire.hpp"

#include "base/error/failure_report.hpp"
#include "base/text/utf8_check.hpp"

namespace velk::ingest {

ProtoDecodeError::ProtoDecodeError(std::string description) : description_(std::move(description)) { rebuild(); }

void ProtoDecodeError::push(std::string_view message, std::string_view field) {
  stack_.emplace_back(message, field);
  rebuild();
}

void ProtoDecodeError::rebuild() {
  text_ = "failed to decode Protobuf message: ";
  for (const auto& [message, field] : stack_) text_ += message + "." + field + ": ";
  text_ += description_;
}

FailureReport ProtoDecodeError::report() const { return internal_report(what()); }

std::uint64_t ProtoReader::read_varint() {
  std::uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (at_ == bytes_.size()) throw ProtoDecodeError("invalid varint");
    const auto byte = static_cast<unsigned char>(bytes_[at_++]);
    if (i == 9 && byte > 1) throw ProtoDecodeError("invalid varint");
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return value;
  }
  throw ProtoDecodeError("invalid varint");
}

WireKey ProtoReader::read_key() {
  const std::uint64_t key = read_varint();
  if (key > 0xFFFFFFFFu) throw ProtoDecodeError("invalid key value: " + std::to_string(key));
  const auto type = static_cast<std::uint32_t>(key & 0x07);
  if (type > 5) throw ProtoDecodeError("invalid wire type value: " + std::to_string(type));
  const auto field = static_cast<std::uint32_t>(key >> 3);
  if (field == 0) throw ProtoDecodeError("invalid tag value: 0");
  return {field, static_cast<WireType>(type)};
}

std::string_view ProtoReader::read_delimited() {
  const std::uint64_t length = read_varint();
  if (length > bytes_.size() - at_) throw ProtoDecodeError("buffer underflow");
  const std::string_view value = bytes_.substr(at_, length);
  at_ += length;
  return value;
}

void ProtoReader::expect(const WireKey& key, WireType expected) {
  if (key.type != expected) {
    throw ProtoDecodeError("invalid wire type: " + std::to_string(static_cast<int>(key.type)) + " (expected " +
                           std::to_string(static_cast<int>(expected)) + ")");
  }
}

ProtoReader ProtoReader::nested(std::string_view bytes) const {
  if (depth_ + 1 > kMaxDepth) throw ProtoDecodeError("recursion limit reached");
  return ProtoReader(bytes, depth_ + 1);
}

void ProtoReader::skip(const WireKey& key) {
  switch (key.type) {
    case WireType::Varint: read_varint(); return;
    case WireType::Fixed64:
    case WireType::Fixed32: {
      const std::size_t width = key.type == WireType::Fixed64 ? 8 : 4;
      if (bytes_.size() - at_ < width) throw ProtoDecodeError("buffer underflow");
      at_ += width;
      return;
    }
    case WireType::Delimited: read_delimited(); return;
    case WireType::StartGroup: skip_group(key.field); return;
    case WireType::EndGroup: throw ProtoDecodeError("unexpected end group tag");
  }
}

// Groups nest by their own keys; each open group counts one level.
void ProtoReader::skip_group(std::uint32_t field) {
  std::vector<std::uint32_t> open{field};
  if (depth_ + 1 > kMaxDepth) throw ProtoDecodeError("recursion limit reached");
  while (!open.empty()) {
    const WireKey key = read_key();
    if (key.type == WireType::StartGroup) {
      if (depth_ + static_cast<int>(open.size()) + 1 > kMaxDepth) throw ProtoDecodeError("recursion limit reached");
      open.push_back(key.field);
    } else if (key.type == WireType::EndGroup) {
      if (key.field != open.back()) throw ProtoDecodeError("unexpected end group tag");
      open.pop_back();
    } else {
      skip(key);
    }
  }
}

std::string read_utf8_string(std::string_view bytes) {
  if (text::find_utf8_error(bytes)) throw ProtoDecodeError("invalid string value: data is not UTF-8 encoded");
  return std::string(bytes);
}

void ProtoWriter::varint(std::uint64_t value) {
  while (value >= 0x80) {
    out_.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out_.push_back(static_cast<char>(value));
}

void ProtoWriter::varint_field(std::uint32_t field, std::uint64_t value) {
  varint((static_cast<std::uint64_t>(field) << 3) | static_cast<std::uint64_t>(WireType::Varint));
  varint(value);
}

void ProtoWriter::delimited_field(std::uint32_t field, std::string_view bytes) {
  delimited_head(field, bytes.size());
  out_.append(bytes);
}

void ProtoWriter::delimited_head(std::uint32_t field, std::uint64_t length) {
  varint((static_cast<std::uint64_t>(field) << 3) | static_cast<std::uint64_t>(WireType::Delimited));
  varint(length);
}

}  // namespace velk::ingest
