#include "python/observe/run_class.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "python/binding/class_builder.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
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
        ClassBuilder<RunObject>("Run", "velk.observe",
                                "An immutable card-scoped view of one local invocation over a hydrated VelkState.")
            .getter<&run_id>("run_id", "The invocation identity this run and every view of it shares.")
            .getter<&run_alias>("alias",
                                "The alias this view was opened with; `state.card_ref(alias)` is its exact Card "
                                "reference.")
            .getter<&run_observe>("observe", "The emit surface for this view.")
            .method<"for_card(alias)", &run_for_card>("An immutable sibling view scoped to a registered alias.")
            .method<"__exit__(exc_type=None, exc_value=None, traceback=None)", &run_exit>(
                "Restore the correlation that was ambient before the matching entry: velk.otel pops the "
                "innermost run scope when it is this view's Card UID and run_id.")
            .not_subclassable()
            .build();
    built.methods.emplace_back("__enter__", &run_enter, METH_NOARGS, kEnterDoc);
    return built;
  }();
  return spec;
}

void add_run_classes(PyObject* module) {
  add_class<RunObject>(module);
  add_class<ObserveObject>(module);
}

}  // namespace velk::python
