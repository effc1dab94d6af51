#include "probe_functions.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "probe_classes.hpp"

namespace velk::probe {
namespace {

using python::Ref;

std::string no_args() { return "no arguments"; }

Ref one(Ref a) { return a; }

std::string echo(std::string text, std::int64_t count) {
  std::string out;
  for (std::int64_t i = 0; i < count; ++i) out += text;
  return out;
}

Ref none_for_absent(Ref value) { return value ? value : Ref::borrow(Py_None); }

std::vector<Ref> three(Ref a, Ref b, Ref c) { return {a, b, c}; }

std::vector<Ref> pos_only(Ref a, Ref b, Ref c) { return {a, b, none_for_absent(c)}; }

std::vector<Ref> keywords(Ref a, Ref b, Ref c, Ref d) { return {a, b, c, none_for_absent(d)}; }

std::vector<Ref> collect(Ref a, python::VarArgs args, bool flag, python::VarKwargs kwargs) {
  return {a, args.tuple, python::to_python(flag), kwargs.dict};
}

std::string join_texts(std::vector<std::string> items, std::string separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

Ref call(PyObject* callable) { return Ref::checked(PyObject_CallNoArgs(callable)); }

void panic(std::string message) { throw std::runtime_error(message); }

void panic_without_text() { throw 42; }

// A typed error of a native layer, raised in Python as LookupError by the
// translator registered at import.
struct ProbeLookupError {
  std::string message;
};

// An error whose translation itself fails.
struct UntranslatableError {};

void fail_typed(std::string message) { throw ProbeLookupError{std::move(message)}; }

void fail_in_outcome() { throw UntranslatableError{}; }

bool translate_probe_errors(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProbeLookupError& lookup) {
    PyErr_SetString(PyExc_LookupError, lookup.message.c_str());
    return true;
  } catch (const UntranslatableError&) {
    throw std::logic_error("cannot translate");
  } catch (...) {
    return false;
  }
}

bool holds_interpreter() { return python::thread_holds_interpreter(); }

// Whether the thread's record says it holds the interpreter lock before,
// during and after a section that releases it.
std::vector<bool> record_around_release() {
  const bool before = python::thread_holds_interpreter();
  bool during = true;
  {
    python::InterpreterRelease release;
    during = python::thread_holds_interpreter();
  }
  return {before, during, python::thread_holds_interpreter()};
}

// Drops a reference to the object on a thread that never holds the
// interpreter lock; the release waits for the next entry.
void release_on_native_thread(PyObject* object) {
  std::thread worker([reference = Ref::borrow(object)]() mutable { reference = Ref(); });
  worker.join();  // the worker never needs the interpreter lock
}

// A gate that blocking calls wait at and other Python threads open.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool waiting = false;
  bool open = false;
};

Gate& gate() {
  static Gate instance;
  return instance;
}

// Waits, with the interpreter lock released, until another thread opens the
// gate or the timeout passes; returns whether the gate was opened.
bool wait_for_gate(double timeout_seconds) {
  python::InterpreterRelease release;
  Gate& g = gate();
  std::unique_lock lock(g.mutex);
  g.waiting = true;
  g.open = false;
  const bool opened = g.changed.wait_for(lock, std::chrono::duration<double>(timeout_seconds), [&] { return g.open; });
  g.waiting = false;
  return opened;
}

// Opens the gate when a call is waiting at it; returns whether one was.
bool open_gate() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  if (!g.waiting) return false;
  g.open = true;
  g.changed.notify_all();
  return true;
}

Token make_token(std::string name) { return Token{std::move(name)}; }

Ref make_broken_class() { return Ref::borrow(reinterpret_cast<PyObject*>(python::type_object<Broken>())); }

// Checks an argument against a class whose type object cannot be created.
bool is_broken(const Broken& /*value*/) { return true; }

void set_lazy_hook(Ref hook) { lazy_hook() = std::move(hook); }

Ref lazy_class() { return Ref::borrow(reinterpret_cast<PyObject*>(python::type_object<Lazy>())); }

std::string ping() { return "pong"; }

// Hands back what each parameter received, so that a call without arguments
// shows the values of the literal defaults.
std::vector<Ref> literal_defaults(std::int64_t zero, std::int64_t lowest, std::int64_t highest, double ratio,
                                  double small, double whole, bool on, bool off, std::string quoted,
                                  std::string escaped, std::optional<std::int64_t> maybe,
                                  std::optional<std::string> nothing) {
  using python::to_python;
  return {to_python(zero),
          to_python(lowest),
          to_python(highest),
          to_python(ratio),
          to_python(small),
          to_python(whole),
          to_python(on),
          to_python(off),
          to_python(quoted),
          to_python(escaped),
          to_python(std::move(maybe)),
          to_python(std::move(nothing))};
}

// Types its parameters and result in its text signature, where the native
// types leave them open; gives back the row.
Ref annotated(Ref row, python::VarArgs /*items*/, PyObject* /*callback*/, python::VarKwargs /*extra*/) { return row; }

std::vector<Counter> counters(std::int64_t count) {
  std::vector<Counter> made;
  for (std::int64_t i = 0; i < count; ++i) made.emplace_back(i, 1);
  return made;
}

bool translate_other_errors(const std::exception_ptr& /*error*/) { return false; }

// Tries to give the module a second failure translator.
void set_second_translator() { python::set_failure_translator(&translate_other_errors); }

// Enters an object into sys.modules when it is a module.
void enter_module(std::string full_name, Ref object) {
  python::insert_into_sys_modules(full_name, python::downcast_module(std::move(object)));
}

}  // namespace

void add_probe_functions(PyObject* module) {
  using python::function;
  static const python::MethodEntry kFunctions[] = {
      function<"no_args()", &no_args>("Takes nothing."),
      function<"one(a)", &one>("Returns its argument."),
      function<"echo(text, count=1)", &echo>("Repeats the text."),
      function<"three(a, b, c)", &three>("Returns its three arguments."),
      function<"pos_only(a, b, /, c=None)", &pos_only>("Returns its arguments."),
      function<"keywords(a, *, b, c, d=None)", &keywords>("Returns its arguments."),
      function<"collect(a, *args, flag=False, **kwargs)", &collect>("Returns its arguments."),
      function<"join_texts(items, separator=', ')", &join_texts>("Joins texts."),
      function<"call(callable)", &call>("Calls back into Python."),
      function<"panic(message)", &panic>("Fails with an untyped native exception."),
      function<"panic_without_text()", &panic_without_text>("Fails with a native exception without text."),
      function<"fail_typed(message)", &fail_typed>("Fails with a typed native error."),
      function<"fail_in_outcome()", &fail_in_outcome>("Fails in a way that cannot be reported."),
      function<"holds_interpreter()", &holds_interpreter>("Reads the thread's record."),
      function<"record_around_release()", &record_around_release>("Reads the record around a release."),
      function<"release_on_native_thread(object)", &release_on_native_thread>("Drops a reference without the lock."),
      function<"wait_for_gate(timeout_seconds)", &wait_for_gate>("Blocks until the gate opens."),
      function<"open_gate()", &open_gate>("Opens the gate for a waiting call."),
      function<"make_token(name)", &make_token>("Makes a token."),
      function<"make_broken_class()", &make_broken_class>("Creates a class whose attribute fails."),
      function<"is_broken(value)", &is_broken>("Checks an argument against a class that cannot be created."),
      function<"set_lazy_hook(hook)", &set_lazy_hook>("Sets the callable that computes Lazy.HOOKED."),
      function<"lazy_class()", &lazy_class>("Creates the Lazy class on first use."),
      function<"enter_module(full_name, module)", &enter_module>("Enters a module into sys.modules."),
      function<"literal_defaults(zero=0, lowest=-9223372036854775808, highest=9223372036854775807, ratio=2.5, "
               "small=-1.5e-3, whole=7, on=True, off=False, quoted=\"it's\", escaped='tab\\t, \\'q\\' \\\\ \\\"', "
               "maybe=3, nothing=None)",
               &literal_defaults>("Returns what each parameter received."),
      function<"set_second_translator()", &set_second_translator>("Sets a second failure translator."),
      function<"annotated(row: JsonObject, *items: int, callback: Callable[[int], str] | None = None, "
               "**extra: str) -> dict[str, int]",
               &annotated>("Returns the row."),
      function<"counters(count)", &counters>("Makes counters from 0 up."),
      python::typed_signatures_entry(),
  };
  for (const python::MethodEntry& entry : kFunctions) python::add_function(module, entry);
  python::set_failure_translator(&translate_probe_errors);
}

void add_probe_submodule(PyObject* parent, std::string_view full_name) {
  static const python::MethodEntry kPing = python::function<"ping()", &ping>("Answers pong.");
  Ref extras = python::new_module("extras");
  python::add_function(extras.get(), kPing);
  python::add_submodule(parent, extras);
  // Read back from the parent, as assembly steps that did not create a submodule do.
  python::insert_into_sys_modules(full_name, python::downcast_module(python::get_attribute(parent, "extras")));
}

}  // namespace velk::probe
