#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velk::spec {

// The readers keep the caller's text: a stored version is always the text
// as given, never a reformatted one. Failures throw VersionError.

// An exact semantic version. Empty: EmptyVersion; otherwise Invalid.
std::string parse_version_text(std::string_view text);

// A version range. Empty: EmptyVersion; otherwise InvalidRange.
std::string parse_version_req(std::string_view text);

// The version of a register path: an exact pin, or a bare partial version
// of one or two numeric parts.
struct RegisterVersion {
  enum class Kind : std::uint8_t { Pin, Partial };

  Kind kind = Kind::Pin;
  std::string text;

  friend bool operator==(const RegisterVersion&, const RegisterVersion&) = default;
};

inline constexpr std::string_view kRegisterVersionReason = "register-path version must be a triple pin or bare partial";

// A pin when the text is an exact version; otherwise it must be one or two
// dot-separated runs of ASCII digits (else NotRepresentable) that read as a
// range (else InvalidRange).
RegisterVersion parse_register_version(std::string_view text);

}  // namespace velk::spec
