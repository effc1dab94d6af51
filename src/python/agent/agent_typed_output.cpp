#include "python/agent/agent_typed_output.hpp"

#include <string>
#include <string_view>

#include "agent/agent_loop_error.hpp"
#include "base/text/utf8_check.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/pending_error.hpp"

namespace velk::python {
namespace {

constexpr const char* kTypedOutputMethod = "model_validate_json";

// The UTF-8 bytes of a str, lone surrogates kept as their three-byte forms
// and then replaced, as any other bad sequence, by U+FFFD.
std::optional<std::string> typed_output_lossy_text(PyObject* text) {
  if (text == nullptr || !PyUnicode_Check(text)) return std::nullopt;
  Ref bytes = Ref::steal(PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass"));
  if (!bytes) return std::nullopt;
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.get(), &data, &size) != 0) return std::nullopt;
  return text::utf8_lossy(std::string_view(data, static_cast<std::size_t>(size)));
}

std::string typed_output_failure_detail(PyObject* exception) {
  Ref qualified_name = Ref::steal(PyType_GetQualName(Py_TYPE(exception)));
  std::optional<std::string> detail = typed_output_lossy_text(qualified_name.get());
  discard_pending_error();
  Ref text = Ref::steal(PyObject_Str(exception));
  std::optional<std::string> message = typed_output_lossy_text(text.get());
  discard_pending_error();
  return detail.value_or("<unknown>") + ": " + message.value_or("<exception str() failed>");
}

bool typed_output_has_method(PyObject* output_class) {
  Ref method = Ref::steal(PyObject_GetAttrString(output_class, kTypedOutputMethod));
  if (method) return true;
  discard_pending_error();
  return false;
}

Ref typed_output_from_text(const agent::AgentRun& run, PyObject* output_class) {
  Ref text = to_python(run.output);
  Ref method = Ref::checked(PyObject_GetAttrString(output_class, kTypedOutputMethod));
  return Ref::checked(PyObject_CallFunctionObjArgs(method.get(), text.get(), nullptr));
}

Ref typed_output_from_members(const Json& structured_output, PyObject* output_class) {
  Ref members = json_value_into_python(structured_output);
  Ref no_arguments = Ref::checked(PyTuple_New(0));
  return Ref::checked(PyObject_Call(output_class, no_arguments.get(), members.get()));
}

}  // namespace

Ref instantiate_output_type(const agent::AgentRun& run, PyObject* output_class) {
  if (!run.structured_output || output_class == nullptr) return Ref();
  try {
    if (typed_output_has_method(output_class)) return typed_output_from_text(run, output_class);
    return typed_output_from_members(*run.structured_output, output_class);
  } catch (const PythonError& failure) {
    throw structured_decode_error(failure.value());
  }
}

spec::VelkError structured_decode_error(PyObject* exception) {
  const agent::AgentLoopError error(
      agent::AgentLoopError::StructuredOutputDecode{"<python>", typed_output_failure_detail(exception)});
  return error.to_velk_error();
}

}  // namespace velk::python
