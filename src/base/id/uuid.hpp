#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure/failure.hpp"

namespace velk::id {

// Why a text is not a UUID. The text form names the first fault found, in
// the words users of the platform see after "UUID parsing failed: ".
class UuidParseError : public velk::Failure {
 public:
  explicit UuidParseError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  FailureReport report() const override;

 private:
  std::string message_;
};

// A 128-bit UUID held as its 16 bytes in network order.
class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil UUID (all zeros).
  constexpr Uuid() = default;
  explicit constexpr Uuid(const Bytes& bytes) : bytes_(bytes) {}

  // Reads one of the four standard text forms, hex digits of either case:
  //   simple      32 hex digits
  //   hyphenated  8-4-4-4-12 hex digits (36 characters)
  //   braced      "{" hyphenated "}" (38 characters)
  //   urn         "urn:uuid:" hyphenated (45 characters)
  // Throws UuidParseError.
  static Uuid parse(std::string_view text);
  // The same without the reason: nothing when the text is not a UUID.
  static std::optional<Uuid> try_parse(std::string_view text) noexcept;

  // A new version-7 UUID: Unix time in milliseconds in the first 48 bits,
  // random bits elsewhere, version 7 and the RFC 9562 variant.
  static Uuid new_v7();

  const Bytes& bytes() const noexcept { return bytes_; }
  // The high four bits of the seventh byte.
  unsigned version() const noexcept { return bytes_[6] >> 4; }
  bool is_nil() const noexcept;

  // Text forms, lowercase hex digits.
  std::string hyphenated() const;  // 67e55044-10b1-426f-9247-bb680e5fe0c8
  std::string simple() const;      // 67e5504410b1426f9247bb680e5fe0c8
  std::string urn() const;         // urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8
  std::string braced() const;      // {67e55044-10b1-426f-9247-bb680e5fe0c8}
  // The usual text form: hyphenated.
  std::string to_string() const { return hyphenated(); }

  friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
  friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace velk::id
