#include "python/cards/native_prompt_conversion.hpp"

#include "python/binding/instance.hpp"
#include "python/binding/python_error.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

spec::PromptSpec native_prompt_from_python(PyObject* object) {
  try {
    const SharedBorrow<PromptObject> prompt(object);
    return prompt.value().spec;
  } catch (const PythonError&) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "PromptCard requires a velk.prompt.Prompt");
  }
}

}  // namespace velk::python
