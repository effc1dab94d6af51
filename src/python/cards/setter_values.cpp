#include "python/cards/setter_values.hpp"

#include "python/binding/arguments.hpp"
#include "python/binding/type_name.hpp"

namespace velk::python {

std::string setter_text(PyObject* value) { return extract_argument<std::string>(value, "value"); }

AgentMetadataMap setter_text_dict(PyObject* value) {
  if (value == Py_None) {
    try {
      throw_not_an_instance(value, "dict");
    } catch (const PythonError& error) {
      throw argument_error("value", error);
    }
  }
  return *text_dict_argument(value, "value");
}

}  // namespace velk::python
