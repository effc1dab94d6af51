#include "spec/identity/uuid_v7.hpp"

#include "spec/identity/identifier_error.hpp"

namespace velk::spec {

id::Uuid parse_uuid_v7_value(std::string_view text) {
  const auto uuid = id::Uuid::try_parse(text);
  if (!uuid || uuid->version() != 7) throw IdentifierError(IdentifierErrorKind::InvalidUuid7);
  return *uuid;
}

void is_uuid_v7(std::string_view text) { parse_uuid_v7_value(text); }

std::string parse_uuid_v7(std::string_view text) {
  is_uuid_v7(text);
  return std::string(text);
}

std::string new_uuid_v7() { return id::Uuid::new_v7().hyphenated(); }

}  // namespace velk::spec
