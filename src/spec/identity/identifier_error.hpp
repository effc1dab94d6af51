#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

enum class IdentifierErrorKind : std::uint8_t {
  InvalidToken,
  InvalidUuid7,
  InvalidTenantSlug,
  // Reserved for opaque-identifier checks made elsewhere.
  InvalidOpaque,
  InvalidModelId,
};

// The text form of a kind, e.g. "identifier must be a UUIDv7".
std::string_view identifier_error_text(IdentifierErrorKind kind) noexcept;

// A broken identifier rule. It carries no copy of the offending text:
// callers that need it in a message add it themselves.
class IdentifierError : public CatalogueFailure {
 public:
  explicit IdentifierError(IdentifierErrorKind kind) noexcept : kind_(kind) {}

  IdentifierErrorKind kind() const noexcept { return kind_; }
  const char* what() const noexcept override;

  VelkError to_velk_error() const override;

 private:
  IdentifierErrorKind kind_;
};

}  // namespace velk::spec
