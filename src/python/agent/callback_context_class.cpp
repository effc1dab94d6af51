#include "python/agent/callback_context_class.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "python/submodules/agent_values.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

using agent::CallbackContext;

std::string callback_context_agent_id(const CallbackContext& context) { return context.agent_id; }

std::optional<std::string> callback_context_session_id(const CallbackContext& context) { return context.session_id; }

std::uint32_t callback_context_iteration(const CallbackContext& context) { return context.iteration; }

// A fresh copy of the snapshot at every read.
agent::Conversation callback_context_conversation(const CallbackContext& context) {
  return context.conversation ? *context.conversation : agent::Conversation{};
}

}  // namespace

template <>
const ClassSpec& class_spec<CallbackContext>() {
  static const ClassSpec spec =
      ClassBuilder<CallbackContext>("CallbackContext", "velk.agent",
                                    "Snapshot passed to every agent callback.\n\n"
                                    "Python callbacks receive this as a typed `CallbackContext`.")
          .getter<&callback_context_agent_id>("agent_id", "Stable runtime id of the Agent whose callback is firing.")
          .getter<&callback_context_session_id>("session_id",
                                                "Session id of the current run, or `None` without a session.")
          .getter<&callback_context_iteration>("iteration", "Zero-based model/tool loop iteration.")
          .getter<&callback_context_conversation>("conversation",
                                                  "Read-only conversation snapshot at this callback fire point.")
          .build();
  return spec;
}

Ref callback_context_into_python(const CallbackContext& context) { return new_instance(CallbackContext(context)); }

void add_callback_context_class(PyObject* agent) { add_class<CallbackContext>(agent); }

}  // namespace velk::python
