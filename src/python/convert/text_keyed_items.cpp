#include "python/convert/text_keyed_items.hpp"

#include "python/binding/python_error.hpp"
#include "python/binding/type_name.hpp"

namespace velk::python {

std::optional<std::pair<std::string, Ref>> text_keyed_items_step(PyObject* iterator) {
  Ref item = Ref::steal(PyIter_Next(iterator));
  if (!item) {
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return std::nullopt;
  }
  if (!PyTuple_Check(item.get())) throw_not_an_instance(item.get(), "tuple");
  PyObject* key = PyTuple_GetItem(item.get(), 0);
  if (key == nullptr) PythonError::throw_pending();
  if (!PyUnicode_Check(key)) throw_not_an_instance(key, "str");
  std::string key_text(utf8_view(key));
  Ref value = Ref::borrow(PyTuple_GetItem(item.get(), 1));
  if (!value) PythonError::throw_pending();
  return std::pair<std::string, Ref>(std::move(key_text), std::move(value));
}

}  // namespace velk::python
