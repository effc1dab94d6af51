#pragma once

// Canonical JSON: the one byte form in which the system hashes JSON values.
// No white space; members of every object ordered by the unsigned bytes of
// their escaped keys (quotation marks included, so a key that is a proper
// prefix of another sorts after it when the other continues with a space
// or "!"); integers written with all their digits; floats in ECMAScript's
// Number-to-String layout, zero as 0, non-finite as null; texts escaped
// only where JSON requires it (control characters as \b \t \n \f \r or
// \u00xx in lowercase hex), everything else as its UTF-8 bytes. Values
// nested past json::kMaxValueDepth levels throw json::ValueTooDeepError.

#include <string>

#include "base/value/json.hpp"

namespace velk::spec {

std::string write_canonical_json(const Json& value);

}  // namespace velk::spec
