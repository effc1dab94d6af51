#include "spec/identity/identifier_codecs.hpp"

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::spec {

std::string read_identifier_json(record::Source& source) {
  std::string text = record::read_text(source);
  if (!is_valid_identifier(text, kIdentifierMinLength)) {
    source.fail_here(std::string(identifier_error_text(IdentifierErrorKind::InvalidToken)));
  }
  return text;
}

std::string json_read_uuid_v7_id(record::Source& source) {
  std::string text = record::read_text(source);
  try {
    is_uuid_v7(text);
  } catch (const IdentifierError& error) {
    source.fail_here(error.what());
  }
  return text;
}

std::string read_version_text_json(record::Source& source) {
  std::string text = record::read_text(source);
  try {
    parse_version_text(text);
  } catch (const VersionError& error) {
    source.fail_here(error.what());
  }
  return text;
}

}  // namespace velk::spec
