#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"
#include "spec/identity/semver.hpp"

namespace velk::spec {

// A version that cannot be read or used.
class VersionError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    Invalid,            // source: "invalid semantic version: {source}"
    InvalidRange,       // source: "invalid semantic version range: {source}"
    EmptyVersion,       // "empty version string"
    InvalidPrerelease,  // source: "invalid pre-release identifier: {source}"
    InvalidBuild,       // source: "invalid build metadata: {source}"
    BoundsOverflow,     // "version bounds overflow"
    NotRepresentable,   // reason: "version range is not bound-representable: {reason}"
  };

  // For EmptyVersion and BoundsOverflow.
  explicit VersionError(Kind kind);
  // For the kinds carrying a parser fault.
  VersionError(Kind kind, SemverError source);
  // For NotRepresentable.
  static VersionError not_representable(std::string_view reason);

  Kind kind() const noexcept { return kind_; }
  const std::optional<SemverError>& source() const noexcept { return source_; }
  const std::string& reason() const noexcept { return reason_; }

  const char* what() const noexcept override { return text_.c_str(); }
  // The member name, followed for a member with a field by
  // " { source: Error(\"...\") }" or " { reason: \"...\" }".
  std::string debug_form() const;

  VelkError to_velk_error() const override;

 private:
  VersionError(Kind kind, std::optional<SemverError> source, std::string reason);

  Kind kind_;
  std::optional<SemverError> source_;
  std::string reason_;
  std::string text_;
};

}  // namespace velk::spec
