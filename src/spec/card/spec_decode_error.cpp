#include "spec/card/spec_decode_error.hpp"

#include <utility>

#include "spec/error/velk_error.hpp"

namespace velk::spec {
namespace {

std::string text_form(const std::string& kind, const std::string& message) {
  return "spec decode failed for kind " + kind + ": " + message;
}

}  // namespace

SpecDecodeError::SpecDecodeError(std::string kind, std::string message)
    : CatalogueFailure(text_form(kind, message)), kind_(std::move(kind)), message_(std::move(message)) {}

VelkError SpecDecodeError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
