#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The exception classes, then the agent classes in the order of the
// module's listing (Agent, AgentRun, FinishReason, RunConfig, Role,
// SessionTurn, CallbackContext, Conversation, ConversationTurn,
// MockProvider) as the agent layer grows.
void register_agent_module(PyObject* agent) {
  register_error_classes(agent);
  add_agent_run_class(agent);
  add_finish_reason_class(agent);
  add_run_config_class(agent);
  add_role_class(agent);
  add_session_turn_class(agent);
  add_callback_context_class(agent);
  add_conversation_classes(agent);
  add_mock_provider_class(agent);
}

}  // namespace velk::python
