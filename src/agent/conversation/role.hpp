#pragma once

// Who produced one turn of a conversation or a session.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/record/declare.hpp"

namespace velk::agent {

enum class Role : std::uint8_t { System, User, Assistant, Tool };

inline constexpr std::size_t kRoleCount = 4;

// The lowercase text of a role ("system", "user", "assistant", "tool"), also
// the role text of a stored session turn.
std::string_view role_text(Role role);

// The role's name as Python spells its value ("System", "User", ...).
std::string_view role_name(Role role);

// A role is read and written as its lowercase text, exactly.
const record::Enumeration<Role>& describe(record::Tag<Role>);

}  // namespace velk::agent
