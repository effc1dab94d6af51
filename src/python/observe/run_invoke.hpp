#pragma once

// `invoke` of a run view: the tool-free Agent card that the view's alias
// names, run once through the bounded agent loop with string variables, on
// the card's execution route or on one given for this call in its place.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/state/state_lookups.hpp"
#include "spec/agent/execution_route.hpp"

namespace velk::python {

// The variables of one invocation, ascending by name.
using InvokeVariables = std::vector<std::pair<std::string, std::string>>;

// With a route, invoke_on with it; otherwise the Agent card of the view's
// alias is looked up (state_agent_card, whose failure ends the call) and
// invoke_on runs with a copy of its declared route.
runtime::Task<std::string> invoke_run_agent(client::StateRun run, InvokeVariables variables,
                                            std::optional<spec::ExecutionRoute> route);

// Makes every routing decision and runs the Agent once; the final assistant
// text. In order: the Agent card and its Prompt card (state_agent_card); a
// card with tool names is refused (VELK_AGENT_422_VALIDATION "Agent `<alias>`:
// Run.invoke supports only a tool-free Agent" {alias}); the runtime Agent
// (the prompt copied, the card's name as id, the card's run limits: 10
// iterations, 8 concurrent tool calls, no time-out where it is silent) on
// the route. On velk_gateway only: a Vertex prompt is refused ("... a local
// velk_gateway route cannot target a Vertex Prompt"), then the state's
// platform client is built or reused and a GatewayCaller over a copy of it,
// carrying the run id and the subject's UID, becomes the model caller. Then
// the route check of the loop, and the run, bounded by the card's time-out,
// with the process default provider registry for native calls. A failed
// gateway reply carrying a code of its own is rebuilt as the VelkError of
// that code with the reply's detail as message and no details; every other
// failure of the loop passes as its AgentLoopError.
runtime::Task<std::string> invoke_on(client::StateRun run, InvokeVariables variables, spec::ExecutionRoute route);

}  // namespace velk::python
