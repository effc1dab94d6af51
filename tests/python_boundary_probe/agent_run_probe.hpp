#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds the probe's own AgentRun, FinishReason, Role, Conversation and
// ConversationTurn classes and functions that make runs and conversations
// the way the agent loop and the run method hand them over: read from their
// JSON form, with a final provider response, too deep to write.
void add_agent_run_probe(PyObject* module);

}  // namespace velk::boundary_probe
