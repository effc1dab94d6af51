#pragma once

#include <string_view>

namespace velk::zorv {

// The text checks of the validator operators. Each looks at the whole text.

// A non-empty part before the first "@" and after it, neither holding
// Unicode white space, and a "." after the "@".
bool is_email_text(std::string_view text) noexcept;

// A scheme of ASCII letters, digits, "+", "-" and "." beginning with a
// letter, then "://" and at least one character.
bool is_url_text(std::string_view text) noexcept;

// 32 hexadecimal digits, the hyphenated 8-4-4-4-12 form, that form in braces,
// or after "urn:uuid:".
bool is_uuid_text(std::string_view text) noexcept;

// Four dotted decimal octets up to 255, no leading zero on a multi-digit
// octet.
bool is_ipv4_text(std::string_view text) noexcept;

// The standard textual IPv6 form, with "::" compression and an optional
// dotted IPv4 tail; no brackets, zone or prefix length.
bool is_ipv6_text(std::string_view text) noexcept;

// One JSON value of any kind with optional JSON white space around it.
bool is_json_text(std::string_view text);

}  // namespace velk::zorv
