// The Python class `Role` (declared module velk.session): who produced one
// turn of a conversation or a session.
#include <string>
#include <string_view>

#include "python/binding/value_objects.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

using agent::Role;

std::string role_repr(const Role& role) { return "Role." + std::string(agent::role_name(role)); }

std::string_view role_str(const Role& role) { return agent::role_text(role); }

}  // namespace

template <>
const ClassSpec& class_spec<Role>() {
  static const ClassSpec spec = ClassBuilder<Role>("Role", "velk.session", "Role of one session turn.")
                                    .class_attribute<&value_attribute<Role::System, agent::kRoleCount>>("System")
                                    .class_attribute<&value_attribute<Role::User, agent::kRoleCount>>("User")
                                    .class_attribute<&value_attribute<Role::Assistant, agent::kRoleCount>>("Assistant")
                                    .class_attribute<&value_attribute<Role::Tool, agent::kRoleCount>>("Tool")
                                    .repr<&role_repr>()
                                    .str<&role_str>()
                                    .integer<&value_number<Role>>()
                                    .compare_with_any<&value_equality<Role>>()
                                    .build();
  return spec;
}

Ref role_object(Role role) { return value_object<Role, agent::kRoleCount>(role); }

void add_role_class(PyObject* agent) { add_class<Role>(agent); }

}  // namespace velk::python
