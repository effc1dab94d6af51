#pragma once

#include <string>
#include <string_view>

#include "base/id/uuid.hpp"

namespace velk::spec {

// The UUIDv7 text rule. A text passes when it is one of the four standard
// UUID forms (32 hex digits; 8-4-4-4-12 hyphenated; hyphenated in braces;
// hyphenated after "urn:uuid:"), with hex digits of either case, and its
// version nibble is 7. The variant bits are not checked. Every failure
// throws IdentifierError (InvalidUuid7).

// Returns the text unchanged (same case and form).
std::string parse_uuid_v7(std::string_view text);

// Checks the text without copying it.
void is_uuid_v7(std::string_view text);

// Returns the 16 bytes.
id::Uuid parse_uuid_v7_value(std::string_view text);

// A fresh UUIDv7 as 36 lowercase hyphenated characters.
std::string new_uuid_v7();

}  // namespace velk::spec
