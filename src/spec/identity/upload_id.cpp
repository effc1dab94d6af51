#include "spec/identity/upload_id.hpp"

#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/uuid_v7.hpp"

namespace velk::spec {

const char* UploadIdError::what() const noexcept {
  return kind_ == Kind::MissingPrefix ? "upload id must start with vku_" : "upload id body must be a valid UUIDv7";
}

std::string parse_upload_id(std::string_view text) {
  constexpr std::string_view kPrefix = "vku_";
  if (text.size() <= 3 || text.substr(0, kPrefix.size()) != kPrefix) {
    throw UploadIdError(UploadIdError::Kind::MissingPrefix);
  }
  try {
    is_uuid_v7(text.substr(kPrefix.size()));
  } catch (const IdentifierError&) {
    throw UploadIdError(UploadIdError::Kind::BodyNotUuid7);
  }
  return std::string(text);
}

VelkError UploadIdError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
