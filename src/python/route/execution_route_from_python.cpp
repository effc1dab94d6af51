#include "python/route/execution_route_from_python.hpp"

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/convert/py_to_json.hpp"

namespace velk::python {

spec::ExecutionRoute execution_route_from_python(PyObject* dict, std::string_view argument) {
  Json value;
  try {
    value = py_dict_to_json_map(dict);
  } catch (const PythonError& error) {
    throw field_invalid_error(argument, error);
  }
  try {
    return record::read_from_value<spec::ExecutionRoute>(value);
  } catch (const ReadError& error) {
    throw field_invalid_error(argument, error);
  }
}

}  // namespace velk::python
