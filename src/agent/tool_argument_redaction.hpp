#pragma once

// Blanks the credentials in the journal's copy of a tool call's arguments.

#include "base/value/json.hpp"

namespace velk::agent {

// The text that stands in for a blanked value.
inline constexpr const char* kRedacted = "<REDACTED>";

// Walks the value through every array and object, in place, and replaces
// with "<REDACTED>":
// - the value of a member, whatever it holds, whose name, lower-cased (full
//   Unicode lower-casing) and without "-" and "_", contains "authorization",
//   "secret", "apikey", "token" or "password";
// - every text value that looks like a secret (spec::looks_like_secret).
// No member is added, removed, moved or renamed. Never fails.
void redact_tool_arguments(Json& value);

}  // namespace velk::agent
