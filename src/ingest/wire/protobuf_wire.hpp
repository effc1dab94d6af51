#pragma once

// The protobuf wire format, read and written field by field: the gandrel
// messages (query stream frames, InsertBatch, the rich error model) are
// small and their decoding errors are shown to users with the path of
// messages and fields they passed through, innermost first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure/failure.hpp"

namespace velk::ingest {

enum class WireType : std::uint8_t {
  Varint = 0,
  Fixed64 = 1,
  Delimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  Fixed32 = 5
};

// "failed to decode Protobuf message: " then "<Message>.<field>: " for each
// message and field the failure passed through, innermost first, then the
// description.
class ProtoDecodeError : public Failure {
 public:
  explicit ProtoDecodeError(std::string description);

  // Records that the failure passed through `field` of `message` (called
  // from the innermost message outwards).
  void push(std::string_view message, std::string_view field);
  const char* what() const noexcept override { return text_.c_str(); }
  FailureReport report() const override;

 private:
  void rebuild();

  std::string description_;
  std::vector<std::pair<std::string, std::string>> stack_;
  std::string text_;
};

struct WireKey {
  std::uint32_t field = 0;
  WireType type = WireType::Varint;
};

// Reads one message's fields. Nested messages are read by readers made with
// nested(), which counts their depth: more than kMaxDepth levels (counted
// from the outermost message, skipped groups included) fail.
class ProtoReader {
 public:
  static constexpr int kMaxDepth = 100;

  explicit ProtoReader(std::string_view bytes, int depth = 0) : bytes_(bytes), depth_(depth) {}

  bool at_end() const { return at_ == bytes_.size(); }
  // The next field's key: a key above 32 bits, a wire type above 5 or field
  // number 0 fail.
  WireKey read_key();
  std::uint64_t read_varint();
  std::string_view read_delimited();
  // Fails unless the key has the wire type `expected`.
  static void expect(const WireKey& key, WireType expected);
  // A reader of a nested message's bytes, one level deeper.
  ProtoReader nested(std::string_view bytes) const;
  // Skips the value of a field of unknown number, groups up to their
  // matching end.
  void skip(const WireKey& key);

 private:
  void skip_group(std::uint32_t field);

  std::string_view bytes_;
  std::size_t at_ = 0;
  int depth_;
};

// A UTF-8 check of a string field's bytes.
std::string read_utf8_string(std::string_view bytes);

// Writes a message's fields in the order they are given.
class ProtoWriter {
 public:
  void varint_field(std::uint32_t field, std::uint64_t value);
  void delimited_field(std::uint32_t field, std::string_view bytes);
  // The key and length of a delimited field whose bytes the caller sends
  // after these (a large payload that is not copied here).
  void delimited_head(std::uint32_t field, std::uint64_t length);
  // Proto3: a field holding its empty value is left out.
  void varint_field_if_set(std::uint32_t field, std::uint64_t value) {
    if (value != 0) varint_field(field, value);
  }
  void delimited_field_if_set(std::uint32_t field, std::string_view bytes) {
    if (!bytes.empty()) delimited_field(field, bytes);
  }
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void varint(std::uint64_t value);
  std::string out_;
};

}  // namespace velk::ingest
