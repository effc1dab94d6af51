// Probe functions for the value conversions, the blocking step and the local
// file helpers, which the extension's classes call natively.
#include "convert_functions.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/runtime/trace_scope.hpp"
#include "base/text/hex.hpp"
#include "drune/openai/chat_message.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/bool_text.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/package_version.hpp"
#include "python/convert/py_to_content.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/convert/python_calls.hpp"
#include "python/convert/record_json.hpp"
#include "python/convert/sql_params.hpp"
#include "python/convert/text_keyed_items.hpp"
#include "python/errors/error_registration.hpp"
#include "python/errors/native_failures.hpp"
#include "python/files/hash_local_file.hpp"
#include "python/files/local_file_error.hpp"
#include "python/records/record_into_python.hpp"
#include "python/runtime/run_blocking.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::probe {

// A result record as the administration handles return them.
struct ProbeConnection {
  std::string name;
  std::optional<std::string> note;
  std::int64_t port = 0;
  std::vector<std::string> tags;
};

inline const record::RecordSpec& describe(record::Tag<ProbeConnection>) {
  using namespace record;
  static const RecordSpec spec("ProbeConnection", Unknown::Refuse,
                               {
                                   required<&ProbeConnection::name>("name"),
                                   optional<&ProbeConnection::note>("note"),
                                   required<&ProbeConnection::port>("port"),
                                   defaulted<&ProbeConnection::tags>("tags"),
                               });
  return spec;
}

namespace {

using python::Ref;

// The compact JSON text of the converted value.
std::string to_json(Ref value) { return python::py_to_json_value(value.get()).dump(); }

std::string dict_to_json(Ref dict) { return python::py_dict_to_json_map(dict.get()).dump(); }

Ref from_json(std::string text) { return python::json_value_into_python(Json::parse(text)); }

// Reads an OpenAI tool call or URL citation from the buffered value of a
// Python object, as the request readers read what a hook hands back; gives
// the record's JSON text, or the reader's message.
std::string read_buffered_record(std::string name, Ref value) {
  const record::Content content = python::py_to_content(value.get());
  try {
    if (name == "tool_call") return record::write_text(record::read_from_buffered<drune::OpenAiToolCall>(content));
    if (name == "url_citation") {
      return record::write_text(record::read_from_buffered<drune::OpenAiUrlCitation>(content));
    }
  } catch (const ReadError& error) {
    return error.message();
  }
  python::throw_type_error("unknown record " + name);
}

Ref round_trip(Ref value) { return python::json_value_into_python(python::py_to_json_value(value.get())); }

// A list nested `depth` levels deep, built natively.
Ref nested_json_list(std::int64_t depth) {
  Json value = Json::array();
  for (std::int64_t i = 1; i < depth; ++i) value = Json::array({std::move(value)});
  return python::json_value_into_python(value);
}

Ref connection_record(std::string name, std::optional<std::string> note, std::int64_t port) {
  return python::record_into_python(ProbeConnection{std::move(name), std::move(note), port, {"a", "b"}});
}

std::optional<std::string> package_version(std::string name) { return python::python_package_version(name); }

std::string object_to_json(std::string field, Ref value) { return python::py_object_to_json(field, value.get()); }

std::string media_descriptors(std::string field, Ref value) {
  return python::media_descriptors_from_python(field, value.get());
}

Ref sql_params(std::optional<python::QueryParams> params) {
  if (!params) return Ref::borrow(Py_None);
  Ref list = Ref::checked(PyList_New(0));
  for (const python::SqlParam& param : python::sql_params_from_python(params->items)) {
    Ref item = std::visit(
        [](const auto& value) -> Ref {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
            return Ref::borrow(Py_None);
          } else {
            return python::to_python(value);
          }
        },
        param);
    if (PyList_Append(list.get(), item.get()) != 0) python::PythonError::throw_pending();
  }
  return list;
}

Ref text_keyed_items(Ref items) {
  Ref iterator = Ref::checked(PyObject_GetIter(items.get()));
  Ref pairs = Ref::checked(PyList_New(0));
  while (auto pair = python::text_keyed_items_step(iterator.get())) {
    Ref key = python::to_python(pair->first);
    Ref tuple = Ref::checked(PyTuple_Pack(2, key.get(), pair->second.get()));
    if (PyList_Append(pairs.get(), tuple.get()) != 0) python::PythonError::throw_pending();
  }
  return pairs;
}

std::optional<bool> parse_bool(std::string text) { return python::parse_bool_text(text); }

// The calls the boundary makes on named Python functions, by wrapper name.
Ref call_wrapper(std::string wrapper, Ref target, Ref first, Ref second) {
  if (wrapper == "dumps") return python::json_dumps(target.get(), first.get(), second.get());
  if (wrapper == "one_argument") {
    return python::call_with_argument(target.get(), python::FromPython<std::string>::convert(first.get()),
                                      second.get());
  }
  if (wrapper == "method")
    return python::call_method(target.get(), python::FromPython<std::string>::convert(first.get()));
  python::throw_type_error("unknown wrapper " + wrapper);
}

// The trace context the operation of a blocking call runs with, and the one
// a task it spawns runs with, each as (trace id hex, span id hex, flags,
// trace state) or None.
using SeenContext = std::optional<runtime::SpanContext>;

SeenContext seen_context() {
  const runtime::TraceContext& context = runtime::current_trace_context();
  return context ? SeenContext(*context) : std::nullopt;
}

runtime::Task<SeenContext> context_after_a_wait() {
  co_await runtime::sleep_for(std::chrono::milliseconds(1));
  co_return seen_context();
}

runtime::Task<std::pair<SeenContext, SeenContext>> contexts_of_operation_and_task() {
  SeenContext in_operation = seen_context();
  SeenContext in_task =
      co_await asio::co_spawn(co_await asio::this_coro::executor, context_after_a_wait(), asio::use_awaitable);
  co_return std::pair<SeenContext, SeenContext>(in_operation, in_task);
}

Ref trace_seen_in_blocking_call() {
  const auto [inside, spawned] = python::run_blocking_traced(contexts_of_operation_and_task());
  auto as_python = [](const SeenContext& seen) -> Ref {
    if (!seen) return Ref::borrow(Py_None);
    Ref trace_id = python::to_python(text::to_hex_lower(seen->trace_id));
    Ref span_id = python::to_python(text::to_hex_lower(seen->span_id));
    Ref flags = python::to_python(static_cast<std::int64_t>(seen->trace_flags));
    Ref state = python::to_python(seen->trace_state);
    return Ref::checked(PyTuple_Pack(4, trace_id.get(), span_id.get(), flags.get(), state.get()));
  };
  Ref first = as_python(inside);
  Ref second = as_python(spawned);
  return Ref::checked(PyTuple_Pack(2, first.get(), second.get()));
}

runtime::Task<std::int64_t> sleep_then_count_workers(double seconds) {
  co_await runtime::sleep_for(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
  co_return static_cast<std::int64_t>(runtime::shared_runtime().worker_count());
}

// Waits for the given time on the shared runtime's timer; answers the
// runtime's worker count.
std::int64_t blocking_sleep(double seconds) { return python::run_blocking_traced(sleep_then_count_workers(seconds)); }

runtime::Task<void> fail_with(std::string message) {
  throw spec::VelkError(spec::VelkErrorKind::Validation, message, Json{{"field", "probe"}});
  co_return;
}

void blocking_failure(std::string message) { python::run_blocking_traced(fail_with(std::move(message))); }

// Calls the callable on a worker of the shared runtime, as native work
// calling back into Python does, and answers "<type name>: <text>" of what it
// raised (None when it returned).
runtime::Task<std::optional<std::string>> call_on_worker(PyObject* callable) {
  PyGILState_STATE state = PyGILState_Ensure();
  std::optional<std::string> text;
  {
    python::EntryScope entry;
    Ref result = Ref::steal(PyObject_CallNoArgs(callable));
    if (!result) {
      PyObject* type = nullptr;
      PyObject* value = nullptr;
      PyObject* traceback = nullptr;
      PyErr_Fetch(&type, &value, &traceback);
      PyErr_NormalizeException(&type, &value, &traceback);
      Ref text_object = Ref::steal(PyObject_Str(value));
      text = python::type_name(value) + ": " +
             (text_object ? std::string(python::utf8_view(text_object.get())) : "<no text>");
      Py_XDECREF(type);
      Py_XDECREF(value);
      Py_XDECREF(traceback);
    }
  }
  PyGILState_Release(state);
  co_return text;
}

Ref call_from_runtime_worker(Ref callable) {
  std::optional<std::string> raised = python::run_blocking_traced(call_on_worker(callable.get()));
  return python::to_python(std::move(raised));
}

bool shared_runtime_is_built() { return runtime::shared_runtime_is_built(); }

Ref hash_file(std::string path) {
  const python::LocalFileHash hash = python::hash_local_file(path);
  Ref size = python::to_python(hash.size);
  Ref digest = python::to_python(hash.sha256_hex);
  return Ref::checked(PyTuple_Pack(2, size.get(), digest.get()));
}

// The text forms of the local file errors that carry no file system state.
std::vector<std::string> local_file_error_texts() {
  using python::LocalFileError;
  return {
      std::string(LocalFileError::io(2).what()),
      std::string(LocalFileError::json("expected value", 3, 7).what()),
      std::string(LocalFileError::json("EOF while parsing", 0, 0).what()),
      std::string(LocalFileError::walk_io(13, std::filesystem::path("/data/x")).what()),
      std::string(LocalFileError::walk_io(13, std::nullopt).what()),
      std::string(LocalFileError::walk_loop("/a/b/link", "/a").what()),
      std::string(LocalFileError::prefix_not_found().what()),
      std::string(LocalFileError::not_found("/x/y").what()),
      std::string(LocalFileError::not_a_file("/x/y").what()),
      std::string(LocalFileError::not_file_or_directory("/x/y").what()),
  };
}

}  // namespace

void add_convert_functions(PyObject* module) {
  using python::function;
  static const python::MethodEntry kFunctions[] = {
      function<"to_json(value)", &to_json>("Converts a value to JSON text."),
      function<"dict_to_json(value)", &dict_to_json>("Converts a dict to JSON text."),
      function<"from_json(text)", &from_json>("Converts JSON text to a value."),
      function<"round_trip(value)", &round_trip>("Converts a value to JSON and back."),
      function<"read_buffered_record(name, value)", &read_buffered_record>("Reads a record from a buffered value."),
      function<"nested_json_list(depth)", &nested_json_list>("Builds nested lists natively."),
      function<"connection_record(name, note, port)", &connection_record>("Hands a record over as JSON."),
      function<"package_version(name)", &package_version>("Reads a package's version."),
      function<"object_to_json(field, value)", &object_to_json>("Converts a record to JSON text."),
      function<"media_descriptors(field, value)", &media_descriptors>("Converts media descriptors."),
      function<"sql_params(params=None)", &sql_params>("Converts SQL parameters."),
      function<"text_keyed_items(items)", &text_keyed_items>("Reads text-keyed items."),
      function<"parse_bool(text)", &parse_bool>("Parses a boolean text."),
      function<"call_wrapper(wrapper, target, first=None, second=None)", &call_wrapper>("Calls a wrapper."),
      function<"trace_seen_in_blocking_call()", &trace_seen_in_blocking_call>("Reports the trace context seen."),
      function<"blocking_sleep(seconds)", &blocking_sleep>("Sleeps on the shared runtime."),
      function<"blocking_failure(message)", &blocking_failure>("Fails on the shared runtime."),
      function<"call_from_runtime_worker(callable)", &call_from_runtime_worker>("Calls back from a worker."),
      function<"shared_runtime_is_built()", &shared_runtime_is_built>("Tells whether the runtime exists."),
      function<"hash_file(path)", &hash_file>("Hashes a local file."),
      function<"local_file_error_texts()", &local_file_error_texts>("Lists local file error texts."),
  };
  for (const python::MethodEntry& entry : kFunctions) python::add_function(module, entry);
  // Failures are raised as velk._velk raises them, in the exception classes
  // the module adds.
  python::register_native_failure_translator();
  python::register_error_classes(module);
}

}  // namespace velk::probe
