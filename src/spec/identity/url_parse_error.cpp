#include "spec/identity/url_parse_error.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::spec {

VelkError UrlParseError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
