#include "cli/args/parse_error.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::cli::args {

spec::VelkError ArgParseError::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Validation, message_);
}

}  // namespace velk::cli::args
