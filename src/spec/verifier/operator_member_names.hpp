#pragma once

#include <string_view>

namespace velk::spec {

// The member-name checks of the parameterized operators whose one member is
// "tolerance" (approximately_equals, within_abs_tolerance), "min"
// (has_min_length, length_greater_than) or "expected" (length, is_type). A
// name is the member when it equals the member's name byte for byte; any
// other name throws ReadError "unknown field `<name>`, expected `<member>`",
// the name decoded as UTF-8 with U+FFFD in place of each invalid sequence.
void check_tolerance_member_name(std::string_view name);
void check_min_member_name(std::string_view name);
void check_expected_member_name(std::string_view name);

}  // namespace velk::spec
