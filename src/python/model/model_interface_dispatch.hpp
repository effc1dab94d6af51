#pragma once

// The three forms of a Model card's interface: the Python interface object,
// its live form, and the interface record of the card spec; and the small
// steps the card takes around interface objects.

#include <Python.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "python/binding/ref.hpp"
#include "python/model/model_interface_object.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::python {

// The live form of an interface object, by its class: a framework class's
// metadata and held objects (shared), or the object itself for a Python
// subclass of `ModelInterface`. Another object is ModelValidation "ModelCard
// requires a supported model interface"; an object being loaded right now
// is Internal "Python class borrow failed".
LiveModelInterface extract_model_interface(PyObject* object);

// A new object of the live form's class holding its metadata and objects,
// or the held object of a Custom form.
Ref model_interface_to_python(LiveModelInterface live);

// The interface record of the card spec; a custom interface is recorded by
// its class's module and qualified name.
spec::ModelInterface live_model_interface_to_spec(const LiveModelInterface& live);

// The live form of kind `State` with the record's metadata and no objects;
// a record of another kind is ModelValidation "<Kind>Interface metadata
// must contain <Kind> metadata". Defined for the eight framework states.
template <class State>
State state_from_meta(const spec::ModelInterface& record);

// `<object>.save(pathlib.Path(directory), save_kwargs or None)`; a raised
// exception is thrown as the PythonError it is.
Ref call_save_method(PyObject* object, const std::filesystem::path& directory, PyObject* save_kwargs);

// The attribute, or null when the object has none or it is None; a read
// that raises anything but AttributeError is the VelkError it stands for.
Ref optional_attr(PyObject* object, std::string_view name);

// The `__version__` of a module, or "unknown" when there is none or the
// import fails in any way.
std::string framework_version_or_unknown(const std::string& module_name);

// ModelUnknownModelType "unsupported model object type: <module>.<type>"
// with {"module", "type_name"}.
spec::VelkError unknown_model_type_error(std::string_view module, std::string_view type_name);

}  // namespace velk::python
