#include "python/registry/call_options_classes.hpp"

#include <optional>

#include "python/binding/module.hpp"
#include "python/convert/exception_text.hpp"
#include "python/errors/utils_error.hpp"

namespace velk::python {
namespace {

// A shallow copy of `values` in iteration order: a dict (or a subclass) as
// it is, anything else through the built-in `dict`, whose result must be a
// dict. A Python failure is the boundary's failure, naming the exception.
Ref options_dict(PyObject* values) {
  try {
    Ref copy = Ref::checked(PyDict_New());
    if (values == nullptr || values == Py_None) return copy;
    Ref source = Ref::borrow(values);
    if (!PyDict_Check(values)) {
      Ref builtins = Ref::checked(PyImport_ImportModule("builtins"));
      Ref dict_type = get_attribute(builtins.get(), "dict");
      source = Ref::checked(PyObject_CallFunctionObjArgs(dict_type.get(), values, nullptr));
      if (!PyDict_Check(source.get())) throw_type_error("dict() did not return a dict");
    }
    if (PyDict_Update(copy.get(), source.get()) != 0) PythonError::throw_pending();
    return copy;
  } catch (const PythonError& error) {
    throw UtilsError::python(exception_text(error.value()));
  }
}

template <class Purpose>
CallOptionsObject<Purpose> make_call_options(PyObject* values) {
  return CallOptionsObject<Purpose>{options_dict(values)};
}

// "copy_bytes", when given, overrides the item of `values`.
DataSaveArgsObject make_data_save_args(PyObject* values, std::optional<bool> copy_bytes) {
  DataSaveArgsObject made{options_dict(values)};
  if (copy_bytes && PyDict_SetItemString(made.values.get(), "copy_bytes", *copy_bytes ? Py_True : Py_False) != 0) {
    PythonError::throw_pending();
  }
  return made;
}

// The stored dictionary itself, not a copy.
template <class Purpose>
Ref call_options_to_dict(const CallOptionsObject<Purpose>& options) {
  return options.values;
}

constexpr std::string_view kInterfaceCallsDoc = "Return the options as a Python dictionary for interface calls.";

}  // namespace

template <>
const ClassSpec& class_spec<DataLoadArgsObject>() {
  static const ClassSpec spec =
      ClassBuilder<DataLoadArgsObject>("DataLoadArgs", "velk.cards",
                                       "Typed Python options passed to `DataCard` interface `load` calls.")
          .constructor<"__new__(values: Mapping[str, object] | Iterable[tuple[str, object]] | None = None)",
                       &make_call_options<DataLoadPurpose>>()
          .method<"to_dict() -> dict[str, Any]", &call_options_to_dict<DataLoadPurpose>>(kInterfaceCallsDoc)
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<DataSaveArgsObject>() {
  static const ClassSpec spec =
      ClassBuilder<DataSaveArgsObject>("DataSaveArgs", "velk.cards",
                                       "Typed Python options passed to `DataCard` interface `save` calls.")
          .constructor<
              "__new__(values: Mapping[str, object] | Iterable[tuple[str, object]] | None = None, copy_bytes=None)",
              &make_data_save_args>()
          .method<"to_dict() -> dict[str, Any]", &call_options_to_dict<DataSavePurpose>>(
              "Return the options as a Python dictionary for the data interface.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ModelLoadArgsObject>() {
  static const ClassSpec spec =
      ClassBuilder<ModelLoadArgsObject>("ModelLoadArgs", "velk.cards",
                                        "Typed Python options passed to `ModelCard` interface `load` calls.")
          .constructor<"__new__(values: Mapping[str, object] | Iterable[tuple[str, object]] | None = None)",
                       &make_call_options<ModelLoadPurpose>>()
          .method<"to_dict() -> dict[str, Any]", &call_options_to_dict<ModelLoadPurpose>>(kInterfaceCallsDoc)
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ModelSaveArgsObject>() {
  static const ClassSpec spec =
      ClassBuilder<ModelSaveArgsObject>("ModelSaveArgs", "velk.cards",
                                        "Typed Python options passed to `ModelCard` interface `save` calls.")
          .constructor<"__new__(values: Mapping[str, object] | Iterable[tuple[str, object]] | None = None)",
                       &make_call_options<ModelSavePurpose>>()
          .method<"to_dict() -> dict[str, Any]", &call_options_to_dict<ModelSavePurpose>>(kInterfaceCallsDoc)
          .build();
  return spec;
}

void add_call_options_classes(PyObject* module) {
  add_class<DataSaveArgsObject>(module);
  add_class<ModelSaveArgsObject>(module);
  add_class<DataLoadArgsObject>(module);
  add_class<ModelLoadArgsObject>(module);
}

}  // namespace velk::python
