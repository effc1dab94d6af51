#include "python/cards/native_prompt_conversion.hpp"

#include <utility>

#include "python/binding/instance.hpp"
#include "python/binding/python_error.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

// A copy of the object's `Prompt` value, borrowed shared for the copy.
PromptObject prompt_object_copy(PyObject* object) {
  try {
    const SharedBorrow<PromptObject> prompt(object);
    return prompt.value();
  } catch (const PythonError&) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "PromptCard requires a velk.prompt.Prompt");
  }
}

}  // namespace

spec::PromptSpec native_prompt_from_python(PyObject* object) { return prompt_object_copy(object).spec; }

Ref copy_python_prompt(PyObject* object) {
  PromptObject copy = prompt_object_copy(object);
  return converting_python_errors([&] { return wrap_prompt_object(std::move(copy)); });
}

}  // namespace velk::python
