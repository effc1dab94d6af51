#include "cards/json_input_error.hpp"

#include <string>

namespace velk::cards {

spec::VelkError json_input_validation_error(const ReadError& error) {
  const std::string source = error.what();
  return spec::VelkError(spec::VelkErrorKind::Validation, "JSON input failed validation: " + source,
                         Json{{"source", source}});
}

}  // namespace velk::cards
