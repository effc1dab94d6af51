// The velk._velk extension module: importing it assembles the exception
// classes, the top-level functions and the eighteen submodules.
#include <Python.h>

#include <string>
#include <string_view>

#include "python/binding/binding.hpp"
#include "python/cli/cli_function.hpp"
#include "python/errors/error_registration.hpp"
#include "python/errors/native_failures.hpp"
#include "python/submodules/submodules.hpp"
#include "python/submodules/timestamp_format.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kStateDoc =
    "Offline, fully hydrated Velk Card graph. Load a complete local Service bundle without a registry or "
    "network; typed holders are shared across aliases, and artifact descriptors expose confined local paths "
    "without reading payload bytes.";

// Creates the submodule, fills it, adds it to the top module and enters it
// into sys.modules under "velk._velk.<name>".
void add_filled_submodule(PyObject* top, const char* name, void (*fill)(PyObject*)) {
  Ref submodule = new_module(name);
  fill(submodule.get());
  add_submodule(top, submodule);
  insert_into_sys_modules(std::string("velk._velk.") + name, submodule);
}

Ref checked_attribute(PyObject* object, std::string_view name) { return downcast_module(get_attribute(object, name)); }

void add_cards(PyObject* top) {
  register_cards_modules(top);
  register_card_registry_classes(checked_attribute(top, "cards").get());
  insert_into_sys_modules("velk._velk.cards", checked_attribute(top, "cards"));
}

void add_state(PyObject* top) {
  Ref state = new_module("state");
  if (PyObject_SetAttrString(state.get(), "__doc__", to_python(kStateDoc).get()) != 0) {
    PythonError::throw_pending();
  }
  register_state_classes(state.get());
  add_submodule(top, state);
  insert_into_sys_modules("velk._velk.state", state);
}

void add_config(PyObject* top) {
  register_config_module(top);
  insert_into_sys_modules("velk._velk.config", checked_attribute(top, "config"));
}

void insert_card_children(PyObject* top) {
  for (const char* child : {"data", "model", "prompt", "agent"}) {
    Ref cards = checked_attribute(top, "cards");
    insert_into_sys_modules(std::string("velk._velk.cards.") + child, checked_attribute(cards.get(), child));
  }
}

void fill_observe(PyObject* observe) {
  add_record_function(observe);
  register_observe_classes(observe);
}

void exec_velk(PyObject* top) {
  register_native_failure_translator();
  register_error_classes(top);
  add_function(top, run_velk_cli_entry());
  add_function(top, timestamp_format_entry());
  add_function(top, typed_signatures_entry());
  add_filled_submodule(top, "agent", &register_agent_module);
  add_cards(top);
  add_state(top);
  add_config(top);
  insert_card_children(top);
  add_filled_submodule(top, "tool", &register_tool_module);
  add_filled_submodule(top, "prompt", &register_prompt_module);
  add_filled_submodule(top, "providers", &register_providers_module);
  add_filled_submodule(top, "cli", &register_cli_module);
  add_filled_submodule(top, "client", &register_client_module);
  add_filled_submodule(top, "gandrel", &add_gandrel_classes);
  add_filled_submodule(top, "gateway", &register_gateway_module);
  add_filled_submodule(top, "observe", &fill_observe);
  add_filled_submodule(top, "operators", &register_operators_module);
  add_filled_submodule(top, "auth", &register_auth_module);
}

PyModuleDef_Slot kSlots[] = {{Py_mod_exec, exec_slot<&exec_velk>()}, {0, nullptr}};

constexpr const char* kModuleDoc =
    "Native extension entry point mounted as `velk._velk`.\n"
    "\n"
    "Creates each public submodule and delegates its registration to the part of\n"
    "the system that owns it; the module holds no client behaviour of its own. The\n"
    "`state` submodule owns offline bundle loading.\n"
    "\n"
    "# Errors\n"
    "Import fails when a native submodule cannot be allocated, registered or\n"
    "inserted into `sys.modules`, including failures reported by an owner's\n"
    "registration.";

PyModuleDef kModuleDef = {PyModuleDef_HEAD_INIT, "_velk", kModuleDoc, 0, nullptr, kSlots, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace velk::python

PyMODINIT_FUNC PyInit__velk(void) { return PyModuleDef_Init(&velk::python::kModuleDef); }
