#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

// A fault of the semantic version parser; what() is its text form, e.g.
// "unexpected end of input while parsing minor version number".
class SemverError : public CatalogueFailure {
 public:
  explicit SemverError(std::string message) : message_(std::move(message)) {}

  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // Error("<text form>"), the text not escaped.
  std::string debug_form() const;

  VelkError to_velk_error() const override;

 private:
  std::string message_;
};

// A Semantic Versioning 2.0.0 version: MAJOR.MINOR.PATCH[-PRE][+BUILD].
struct SemVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated pre-release identifiers, empty when none
  std::string build;  // dot-separated build identifiers, empty when none
};

// Reads an exact version: no leading "v", no surrounding spaces, no leading
// zeros in numeric parts or numeric pre-release identifiers. Throws
// SemverError.
SemVersion parse_semver(std::string_view text);

enum class VersionOp : std::uint8_t { Exact, Greater, GreaterEq, Less, LessEq, Tilde, Caret, Wildcard };

// One comparator of a range; absent parts were left out or were wildcards.
struct VersionComparator {
  VersionOp op = VersionOp::Caret;
  std::uint64_t major = 0;
  std::optional<std::uint64_t> minor;
  std::optional<std::uint64_t> patch;
  std::string pre;
};

// A version range: comma-separated comparators, all of which must hold. A
// lone wildcard (*, x or X) is the range without comparators.
struct VersionReq {
  std::vector<VersionComparator> comparators;
};

// The largest number of comparators in one range.
inline constexpr std::size_t kMaxVersionComparators = 32;

// Reads a version range. Throws SemverError.
VersionReq parse_semver_req(std::string_view text);

}  // namespace velk::spec
