#include "python/observe/run_class.hpp"

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "python/binding/arguments.hpp"
#include "python/binding/class_builder.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/type_name.hpp"
#include "python/observe/run_invoke.hpp"
#include "python/route/execution_route_from_python.hpp"
#include "python/runtime/run_blocking.hpp"
#include "spec/identity/uuid_v7.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kRootAlias = "root";

// Calls velk.otel.<function>(card_uid, run_id), imported on every call;
// every failure is dropped and the error indicator left clear.
void notify_otel(const char* function, const client::StateRun& run) {
  const auto [card_uid, run_id] = client::require_card_uid(run);
  Ref module = Ref::steal(PyImport_ImportModule("velk.otel"));
  if (!module) {
    PyErr_Clear();
    return;
  }
  Ref uid = to_python(std::string_view(card_uid));
  Ref id = to_python(std::string_view(run_id));
  Ref result = Ref::steal(PyObject_CallMethod(module.get(), function, "OO", uid.get(), id.get()));
  if (!result) PyErr_Clear();
}

std::string run_id(const RunObject& self) { return self.run.run_id; }
std::string run_alias(const RunObject& self) { return self.run.alias; }
Ref run_observe(const RunObject& self) { return new_instance(ObserveObject{self.run}); }

Ref run_for_card(const RunObject& self, const std::string& alias) {
  const client::ResolvedCard resolved = client::resolve_state_card(*self.run.state.index, alias);
  return new_instance(RunObject{client::StateRun{self.run.run_id, alias, resolved.card_ref, self.run.state}});
}

PyObject* run_enter(PyObject* self, PyObject* /*unused*/) noexcept {
  return guarded_call([&] {
    auto instance = Argument<const RunObject&>::extract(self);
    notify_otel("_enter_run", instance.value().run);
    return Ref::borrow(self);
  });
}

bool run_exit(const RunObject& self, PyObject* /*exc_type*/, PyObject* /*exc_value*/, PyObject* /*traceback*/) {
  notify_otel("_exit_run", self.run);
  return false;
}

// A dict (or a subclass) of str to str, ascending by name; None or absent
// is empty. Anything else is the TypeError naming `variables`.
InvokeVariables invoke_variables_from_python(PyObject* variables) {
  if (variables == nullptr || variables == Py_None) return {};
  std::map<std::string, std::string> sorted;
  try {
    if (!PyDict_Check(variables)) throw_not_an_instance(variables, "dict");
    Py_ssize_t position = 0;
    PyObject* name = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(variables, &position, &name, &value) != 0) {
      sorted.insert_or_assign(FromPython<std::string>::convert(name), FromPython<std::string>::convert(value));
    }
  } catch (const PythonError& error) {
    throw argument_error("variables", error);
  }
  return InvokeVariables(sorted.begin(), sorted.end());
}

// A dict (or a subclass) read as an ExecutionRoute; None or absent is no
// override. Anything else is the TypeError naming `route`.
std::optional<spec::ExecutionRoute> invoke_route_from_python(PyObject* route) {
  if (route == nullptr || route == Py_None) return std::nullopt;
  if (!PyDict_Check(route)) {
    try {
      throw_not_an_instance(route, "dict");
    } catch (const PythonError& error) {
      throw argument_error("route", error);
    }
  }
  return execution_route_from_python(route, "route");
}

std::string run_invoke(const RunObject& self, PyObject* variables, PyObject* route) {
  InvokeVariables bound = invoke_variables_from_python(variables);
  std::optional<spec::ExecutionRoute> override_route = invoke_route_from_python(route);
  return run_blocking_traced(invoke_run_agent(self.run, std::move(bound), std::move(override_route)));
}

constexpr const char* kEnterDoc =
    "__enter__($self)\n--\n\nEnter this view's ambient OpenTelemetry span correlation: velk.otel pushes the "
    "subject's Card UID and the run_id onto its run scope stack, so spans opened inside the block carry them.";

}  // namespace

Ref open_run(const client::VelkState& state, const std::optional<std::string>& alias) {
  if (alias) return new_instance(RunObject{client::open_state_run(state, *alias)});
  return new_instance(
      RunObject{client::StateRun{spec::new_uuid_v7(), std::string(kRootAlias), state.index->root, state}});
}

template <>
const ClassSpec& class_spec<RunObject>() {
  static const ClassSpec spec = [] {
    ClassSpec built =
        ClassBuilder<RunObject>("Run", "velk._velk.observe",
                                "An immutable card-scoped view of one local invocation over a hydrated VelkState.")
            .getter<&run_id>("run_id", "The invocation identity this run and every view of it shares.")
            .getter<&run_alias>("alias",
                                "The alias this view was opened with; `state.card_ref(alias)` is its exact Card "
                                "reference.")
            .getter<&run_observe, "velk._velk.observe.Observe">("observe", "The emit surface for this view.")
            .method<"for_card(alias) -> velk._velk.observe.Run", &run_for_card>(
                "An immutable sibling view scoped to a registered alias.")
            .method<"__exit__(exc_type: object = None, exc_value: object = None, traceback: object = None)", &run_exit>(
                "Restore the correlation that was ambient before the matching entry: velk.otel pops the "
                "innermost run scope when it is this view's Card UID and run_id.")
            .method<"invoke(variables: dict[str, str] | None = None, *, route: JsonObject | None = None)", &run_invoke>(
                "Invoke this view's tool-free Agent once with string variables and return its final text. A "
                "given route (a dict such as {\"kind\": \"velk_gateway\", \"deployment\": ...}) is decoded "
                "into an ExecutionRoute that replaces the card's declared route whole; on velk_gateway every "
                "model call carries this run's run_id and the Agent card's UID.")
            .not_subclassable()
            .build();
    built.methods.emplace_back("__enter__", &run_enter, METH_NOARGS, kEnterDoc, [] {
      return CallableTypes{{}, "Self"};
    });
    return built;
  }();
  return spec;
}

void add_run_classes(PyObject* module) {
  add_class<RunObject>(module);
  add_class<ObserveObject>(module);
}

}  // namespace velk::python
