#include "net/stream/protobuf_frames.hpp"

#include <algorithm>

#include "base/error/failure_report.hpp"

namespace velk::net {

namespace {

constexpr std::size_t kMaxPrefixBytes = 10;

}  // namespace

FrameCodecError FrameCodecError::frame_too_large(std::uint64_t length, std::uint64_t maximum) {
  return {Kind::kFrameTooLarge,
          "protobuf frame length " + std::to_string(length) + " exceeds maximum " + std::to_string(maximum)};
}

FrameCodecError FrameCodecError::malformed_length_prefix() {
  return {Kind::kMalformedLengthPrefix, "malformed protobuf frame length prefix"};
}

FrameCodecError FrameCodecError::truncated() { return {Kind::kTruncated, "truncated protobuf frame"}; }

FrameCodecError FrameCodecError::decode(std::string_view decoder_text) {
  return {Kind::kDecode, "invalid protobuf frame: " + std::string(decoder_text)};
}

FrameCodecError FrameCodecError::encode(std::string_view encoder_text) {
  return {Kind::kEncode, "failed to encode protobuf frame: " + std::string(encoder_text)};
}

FailureReport FrameCodecError::report() const { return coded_report(failure_code::kUpstreamFailure, what()); }

std::string encode_protobuf_frame(std::string_view body) {
  std::string frame;
  frame.reserve(kMaxPrefixBytes + body.size());
  std::uint64_t length = body.size();
  while (length >= 0x80) {
    frame.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  frame.push_back(static_cast<char>(length));
  frame.append(body);
  return frame;
}

std::vector<std::string> FrameDecoder::feed(std::string_view chunk) {
  std::vector<std::string> bodies;
  std::size_t at = 0;
  while (at < chunk.size()) {
    if (in_body_) {
      const std::size_t take = std::min<std::size_t>(chunk.size() - at, expected_ - body_.size());
      body_.append(chunk.substr(at, take));
      at += take;
      if (body_.size() == expected_) {
        bodies.push_back(std::move(body_));
        body_ = std::string();
        in_body_ = false;
      }
      continue;
    }
    const auto byte = static_cast<unsigned char>(chunk[at++]);
    prefix_.push_back(static_cast<char>(byte));
    if (prefix_.size() > kMaxPrefixBytes) throw FrameCodecError::malformed_length_prefix();
    if ((byte & 0x80) != 0) continue;
    if (prefix_.size() == kMaxPrefixBytes && byte > 1) throw FrameCodecError::malformed_length_prefix();
    if (prefix_.size() > 1 && byte == 0) throw FrameCodecError::malformed_length_prefix();
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < prefix_.size(); ++i) {
      length |= static_cast<std::uint64_t>(static_cast<unsigned char>(prefix_[i]) & 0x7F) << (7 * i);
    }
    if (length > maximum_) throw FrameCodecError::frame_too_large(length, maximum_);
    prefix_.clear();
    if (length == 0) {
      bodies.emplace_back();
      continue;
    }
    expected_ = length;
    body_.reserve(length);
    in_body_ = true;
  }
  return bodies;
}

void FrameDecoder::finish() const {
  if (in_body_ || !prefix_.empty()) throw FrameCodecError::truncated();
}

}  // namespace velk::net
