#include "spec/identity/identifier_error.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::spec {

std::string_view identifier_error_text(IdentifierErrorKind kind) noexcept {
  switch (kind) {
    case IdentifierErrorKind::InvalidToken: return "identifier must match [a-z][a-z0-9_-]{2,63}";
    case IdentifierErrorKind::InvalidUuid7: return "identifier must be a UUIDv7";
    case IdentifierErrorKind::InvalidTenantSlug: return "tenant slug must match [a-z0-9][a-z0-9_-]{0,62}";
    case IdentifierErrorKind::InvalidOpaque: return "opaque identifier is invalid";
    case IdentifierErrorKind::InvalidModelId:
      return "model identifier must be 1..=255 UTF-8 bytes without control characters";
  }
  return "opaque identifier is invalid";
}

const char* IdentifierError::what() const noexcept {
  // Every text is a literal, so its data is NUL-terminated.
  return identifier_error_text(kind_).data();
}

VelkError IdentifierError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
