#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

class UploadIdError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t { MissingPrefix, BodyNotUuid7 };

  explicit UploadIdError(Kind kind) noexcept : kind_(kind) {}

  Kind kind() const noexcept { return kind_; }
  // "upload id must start with vku_" or "upload id body must be a valid UUIDv7".
  const char* what() const noexcept override;

  VelkError to_velk_error() const override;

 private:
  Kind kind_;
};

// An upload id is "vku_" followed by a UUIDv7 text; returned unchanged.
// Throws UploadIdError.
std::string parse_upload_id(std::string_view text);

}  // namespace velk::spec
