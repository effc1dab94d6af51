#pragma once

#include <Python.h>

// The fillers of the submodules of velk._velk, one file each. Every filler
// adds its names to the module it is given, in the order its module lists
// them, and reports a failure as a Python exception (a PythonError).
namespace velk::python {

void register_agent_module(PyObject* agent);
// The classes of `agent`, one filler each.
void add_agent_class(PyObject* agent);
void add_agent_run_class(PyObject* agent);
void add_finish_reason_class(PyObject* agent);
void add_run_config_class(PyObject* agent);
void add_role_class(PyObject* agent);
void add_session_turn_class(PyObject* agent);
void add_callback_context_class(PyObject* agent);
// Conversation, then ConversationTurn.
void add_conversation_classes(PyObject* agent);
void add_mock_provider_class(PyObject* agent);
// Creates `cards` with its children `agent`, `data`, `model` and `prompt`,
// and adds `cards` to the top module.
void register_cards_modules(PyObject* top);
void register_card_registry_classes(PyObject* cards);
void register_state_classes(PyObject* state);
// Creates `config`, adds it to the top module and enters it into
// `sys.modules` as "velk.config".
void register_config_module(PyObject* top);
void register_tool_module(PyObject* tool);
// The error classes and the prompt classes; `cards.prompt` is filled by the
// same routine and so shares the class objects.
void register_prompt_module(PyObject* prompt);
void register_providers_module(PyObject* providers);
void register_cli_module(PyObject* cli);
void register_client_module(PyObject* client);
void add_gandrel_classes(PyObject* gandrel);
void register_gateway_module(PyObject* gateway);
void add_record_function(PyObject* observe);
void register_observe_classes(PyObject* observe);
void register_operators_module(PyObject* operators);
void register_auth_module(PyObject* auth);

}  // namespace velk::python
