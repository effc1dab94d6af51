#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/failure.hpp"

namespace velk::text {

enum class Base64Alphabet {
  kStandard,  // "+" and "/" (RFC 4648 section 4)
  kUrlSafe,   // "-" and "_" (RFC 4648 section 5)
};

enum class Base64Padding {
  kPadded,    // "=" to a multiple of four characters; required when decoding
  kUnpadded,  // no "="; refused when decoding
};

// Why a text is not base64 of the expected form.
class Base64Error : public velk::Failure {
 public:
  enum class Kind {
    kInvalidByte,        // a character outside the alphabet, or "=" in the wrong place
    kInvalidLength,      // a last group of one character
    kInvalidLastSymbol,  // the last character carries bits beyond the data
    kInvalidPadding,     // padding missing, surplus or not allowed
  };

  Base64Error(Kind kind, std::size_t offset, std::uint8_t byte);
  Kind kind() const noexcept { return kind_; }
  // Where the fault lies and the byte found there (invalid byte, last
  // symbol); for an invalid length the offset is the number of symbols.
  std::size_t offset() const noexcept { return offset_; }
  std::uint8_t byte() const noexcept { return byte_; }
  const char* what() const noexcept override { return message_.c_str(); }
  FailureReport report() const override;

 private:
  Kind kind_;
  std::size_t offset_;
  std::uint8_t byte_;
  std::string message_;
};

std::string base64_encode(std::span<const std::uint8_t> bytes, Base64Alphabet alphabet = Base64Alphabet::kStandard,
                          Base64Padding padding = Base64Padding::kPadded);
std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::kStandard,
                          Base64Padding padding = Base64Padding::kPadded);

// Strict decoding: only characters of the alphabet, padding exactly as the
// chosen form has it, and no stray bits in the last character. Throws
// Base64Error naming the first fault.
std::vector<std::uint8_t> base64_decode(std::string_view text, Base64Alphabet alphabet = Base64Alphabet::kStandard,
                                        Base64Padding padding = Base64Padding::kPadded);

}  // namespace velk::text
