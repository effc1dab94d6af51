#include "spec/model_data/field_name.hpp"

#include "base/record/record.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::spec {

std::string read_short_name(record::Source& source) {
  std::string text = record::read_text(source);
  if (!is_valid_identifier(text, kShortNameMinLength)) {
    source.fail_here(std::string(identifier_error_text(IdentifierErrorKind::InvalidToken)));
  }
  return text;
}

}  // namespace velk::spec
