#include "session_probe.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/agent.hpp"
#include "agent/run_agent.hpp"
#include "base/record/record.hpp"
#include "drune/provider_name.hpp"
#include "drune/providers/mock_provider.hpp"
#include "python/binding/binding.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/session_bridge.hpp"
#include "python/submodules/submodules.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

// Whether the store could be made of the object; its refusal is raised.
bool session_probe_attach(PyObject* session) { return python::python_session_store_new(session) != nullptr; }

std::vector<Ref> session_probe_recent(PyObject* session, std::string session_id, std::uint64_t limit) {
  const agent::SessionStoreHandle store = python::python_session_store_new(session);
  std::vector<agent::SessionTurn> turns = python::run_blocking_traced(store->recent(std::move(session_id), limit));
  std::vector<Ref> objects;
  for (const agent::SessionTurn& turn : turns) objects.push_back(python::session_turn_into_python(turn));
  return objects;
}

void session_probe_append(PyObject* session, std::string session_id, PyObject* turn) {
  const agent::SessionStoreHandle store = python::python_session_store_new(session);
  agent::SessionTurn native = python::session_turn_from_python(turn);
  python::run_blocking_traced(store->append(std::move(session_id), std::move(native)));
}

// The JSON form of the turn a value stands for.
std::string session_probe_turn_json(PyObject* value) {
  return record::write_text(python::session_turn_from_python(value));
}

// A chat agent over a mock provider holding the answers, whose memory is the
// session object; the run's output text.
std::string session_probe_run(std::string input, std::vector<std::string> answers, PyObject* session,
                              std::optional<std::string> session_id) {
  spec::AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name("mock");
  authored.model = "mock-model";
  authored.format = spec::PromptFormat::ChatCompletion;
  authored.body = Json::parse(R"({"messages": [{"role": "system", "content": "Be brief."}]})");
  drune::MockProvider mock(drune::ProviderName::custom("mock"));
  for (std::string& answer : answers) mock.push_text(std::move(answer));
  auto native = std::make_shared<agent::Agent>();
  native->id = "probe-agent";
  native->prompt = std::make_shared<const spec::PromptSpec>(spec::validate_prompt(authored));
  native->provider_registry = std::make_shared<const drune::ProviderRegistry>(drune::ProviderRegistry::from_mock(mock));
  if (session != nullptr && session != Py_None) native->session_store = python::python_session_store_new(session);
  agent::AgentRun run = python::run_blocking_traced(
      agent::run_agent(std::move(native), std::move(input), std::move(session_id), nullptr));
  return run.output;
}

}  // namespace

void add_session_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"session_attach(session)", &session_probe_attach>("Makes a store of the session object."),
      function<"session_recent(session, session_id, limit)", &session_probe_recent>("The store's recent turns."),
      function<"session_append(session, session_id, turn)", &session_probe_append>("Appends through the store."),
      function<"session_turn_json(value)", &session_probe_turn_json>("The JSON form of a turn value."),
      function<"run_session_agent(input, answers, session=None, session_id=None)", &session_probe_run>(
          "Runs a mock agent."),
  };
  python::add_session_turn_class(module);
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
