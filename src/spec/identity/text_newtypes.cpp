#include "spec/identity/text_newtypes.hpp"

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::spec {

namespace {

void check_identifier(std::string_view text) {
  if (!is_valid_identifier(text, kIdentifierMinLength)) {
    throw IdentifierError(IdentifierErrorKind::InvalidToken);
  }
}

}  // namespace

void SpaceNameTag::check(std::string_view text) { check_identifier(text); }
void CardNameTag::check(std::string_view text) { check_identifier(text); }
void CardUidTag::check(std::string_view text) { is_uuid_v7(text); }
void VersionBlockTag::check(std::string_view text) { parse_version_text(text); }

}  // namespace velk::spec
