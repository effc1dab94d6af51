#include "python/convert/record_json.hpp"

#include <optional>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/convert/pending_error.hpp"
#include "python/convert/python_calls.hpp"

namespace velk::python {
namespace {

// Runs one step of the conversion; a Python failure becomes the field's
// error with the exception's text as reason.
template <class Step>
decltype(auto) field_step(std::string_view field, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const PythonError& error) {
    throw field_invalid_error(field, error);
  }
}

Ref import_module(const char* name) { return Ref::checked(PyImport_ImportModule(name)); }

// collections.abc.Mapping, imported once per process.
PyObject* mapping_type() {
  static OnceCell<Ref>* cell = new OnceCell<Ref>();
  return cell->get_or_init([] { return get_attribute(import_module("collections.abc").get(), "Mapping"); }).get();
}

// The text of `model_dump_json()` when the object has that method.
std::optional<std::string> pydantic_json(std::string_view field, PyObject* object) {
  Ref method = Ref::steal(PyObject_GetAttrString(object, "model_dump_json"));
  if (!method) {
    discard_pending_error();
    return std::nullopt;
  }
  if (PyCallable_Check(method.get()) == 0) return std::nullopt;
  return field_step(field, [&] {
    Ref text = Ref::checked(PyObject_CallNoArgs(method.get()));
    return FromPython<std::string>::convert(text.get());
  });
}

// `dataclasses.asdict(object)` for a dataclass instance, else the object.
Ref dataclass_as_dict(std::string_view field, PyObject* object) {
  Ref dataclasses = field_step(field, [] { return import_module("dataclasses"); });
  Ref is_dataclass;
  try {
    is_dataclass = call_with_argument(dataclasses.get(), "is_dataclass", object);
  } catch (const PythonError&) {
    return Ref::borrow(object);
  }
  if (is_dataclass.get() != Py_True || PyType_Check(object)) return Ref::borrow(object);
  return field_step(field, [&] { return call_with_argument(dataclasses.get(), "asdict", object); });
}

bool is_mapping(std::string_view field, PyObject* object) {
  if (PyDict_Check(object)) return true;
  return field_step(field, [&] {
    const int answer = PyObject_IsInstance(object, mapping_type());
    if (answer < 0) PythonError::throw_pending();
    return answer == 1;
  });
}

std::string repr_or_placeholder(PyObject* object) {
  Ref text = Ref::steal(PyObject_Repr(object));
  if (!text) {
    discard_pending_error();
    return "<unrepresentable>";
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (data == nullptr) {
    discard_pending_error();
    return "<unrepresentable>";
  }
  return std::string(data, static_cast<std::size_t>(size));
}

// Only the top-level keys: json.dumps itself refuses what it cannot write.
void check_keys(std::string_view field, PyObject* mapping) {
  Ref keys = field_step(field, [&] { return Ref::checked(PyMapping_Keys(mapping)); });
  Ref iterator = field_step(field, [&] { return Ref::checked(PyObject_GetIter(keys.get())); });
  while (Ref key = Ref::steal(PyIter_Next(iterator.get()))) {
    if (!PyUnicode_Check(key.get())) {
      throw field_invalid_error(field, "mapping key " + repr_or_placeholder(key.get()) + " is not a str");
    }
  }
  if (PyErr_Occurred() != nullptr) field_step(field, [] { PythonError::throw_pending(); });
}

std::string dumps(std::string_view field, PyObject* mapping) {
  return field_step(field, [&] {
    Ref json = import_module("json");
    Ref options = Ref::checked(PyDict_New());
    if (PyDict_SetItemString(options.get(), "allow_nan", Py_False) != 0) PythonError::throw_pending();
    Ref text = json_dumps(json.get(), mapping, options.get());
    return FromPython<std::string>::convert(text.get());
  });
}

}  // namespace

std::string py_object_to_json(std::string_view field, PyObject* object) {
  if (std::optional<std::string> text = pydantic_json(field, object)) return *std::move(text);
  Ref value = dataclass_as_dict(field, object);
  if (!is_mapping(field, value.get())) {
    throw field_invalid_error(field, "expected a mapping, dataclass instance, or Pydantic model");
  }
  check_keys(field, value.get());
  return dumps(field, value.get());
}

std::string media_descriptors_from_python(std::string_view field, PyObject* object) {
  if (!PyList_Check(object)) throw field_invalid_error(field, "expected a list of media descriptors");
  std::string text = "[";
  for (Py_ssize_t i = 0; i < PyList_Size(object); ++i) {
    Ref item = Ref::borrow(PyList_GetItem(object, i));
    if (!item) field_step(field, [] { PythonError::throw_pending(); });
    if (i > 0) text += ',';
    text += py_object_to_json(field, item.get());
  }
  text += ']';
  return text;
}

}  // namespace velk::python
