#include "python/model/torch_calls.hpp"

#include <string_view>

#include "python/binding/conversion.hpp"
#include "python/data/data_python_calls.hpp"

namespace velk::python {

Ref call_load_state_dict(PyObject* model, PyObject* state_dict) {
  return call_method_with(model, "load_state_dict", {state_dict});
}

Ref torch_load_weights(const std::filesystem::path& file) {
  Ref torch = import_python_module("torch");
  Ref kwargs =
      keyword_dict({{"map_location", to_python(std::string_view("cpu"))}, {"weights_only", Ref::borrow(Py_True)}});
  return call_with_path_and_kwargs(torch.get(), "load", file, kwargs.get());
}

}  // namespace velk::python
