#pragma once

// Length-prefixed protobuf frames: each message body preceded by its length
// as an unsigned base-128 varint, frames back to back with nothing between
// them. The answer of a gandrel query arrives as one HTTP body of such
// frames, cut into chunks anywhere.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/failure.hpp"

namespace velk::net {

// Why a frame stream cannot be read or written; final for its stream.
class FrameCodecError : public velk::Failure {
 public:
  enum class Kind { kFrameTooLarge, kMalformedLengthPrefix, kTruncated, kDecode, kEncode };

  // "protobuf frame length <length> exceeds maximum <maximum>"
  static FrameCodecError frame_too_large(std::uint64_t length, std::uint64_t maximum);
  // "malformed protobuf frame length prefix"
  static FrameCodecError malformed_length_prefix();
  // "truncated protobuf frame"
  static FrameCodecError truncated();
  // "invalid protobuf frame: " and the protobuf decoder's text.
  static FrameCodecError decode(std::string_view decoder_text);
  // "failed to encode protobuf frame: " and the protobuf encoder's text.
  static FrameCodecError encode(std::string_view encoder_text);

  Kind kind() const { return kind_; }
  FailureReport report() const override;

 private:
  FrameCodecError(Kind kind, std::string text) : Failure(std::move(text)), kind_(kind) {}
  Kind kind_;
};

// The body of a frame: its length as the shortest varint, then the body.
std::string encode_protobuf_frame(std::string_view body);

// Cuts a byte stream arriving in chunks into whole message bodies. A length
// prefix has at most 10 bytes, the tenth 0 or 1, no overlong form (a last
// byte of 0 after others), and a value of at most `maximum`, checked before
// any body byte is kept, so a hostile length never allocates. An error is
// final: the decoder is not fed again.
class FrameDecoder {
 public:
  // The query answers of gandrel: 16 MiB a frame.
  static constexpr std::uint64_t kQueryFrameMaximum = 16777216;

  explicit FrameDecoder(std::uint64_t maximum) : maximum_(maximum) {}

  // The bodies this chunk completes, in stream order. Throws
  // FrameCodecError (and then hands on none of this chunk's bodies).
  std::vector<std::string> feed(std::string_view chunk);

  // At the end of the stream: throws FrameCodecError::truncated() unless
  // the stream ended at a frame boundary.
  void finish() const;

 private:
  std::uint64_t maximum_;
  bool in_body_ = false;
  std::uint64_t expected_ = 0;
  std::string prefix_;
  std::string body_;
};

}  // namespace velk::net
