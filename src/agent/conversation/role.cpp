#include "agent/conversation/role.hpp"

namespace velk::agent {

std::string_view role_text(Role role) {
  switch (role) {
    case Role::System: return "system";
    case Role::User: return "user";
    case Role::Assistant: return "assistant";
    case Role::Tool: return "tool";
  }
  return "";
}

std::string_view role_name(Role role) {
  switch (role) {
    case Role::System: return "System";
    case Role::User: return "User";
    case Role::Assistant: return "Assistant";
    case Role::Tool: return "Tool";
  }
  return "";
}

const record::Enumeration<Role>& describe(record::Tag<Role>) {
  static const record::Enumeration<Role> spec("Role", {
                                                          {Role::System, role_text(Role::System)},
                                                          {Role::User, role_text(Role::User)},
                                                          {Role::Assistant, role_text(Role::Assistant)},
                                                          {Role::Tool, role_text(Role::Tool)},
                                                      });
  return spec;
}

}  // namespace velk::agent
