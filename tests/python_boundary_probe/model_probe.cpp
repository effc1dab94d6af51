#include "model_probe.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/model/interface_error_mapping.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_interface_dispatch.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

// Calls `fn()` and raises what the card layer makes of its exception; the
// text form of that error is the raised exception's `text_form`.
void model_interface_error(PyObject* fn) {
  try {
    Ref::checked(PyObject_CallNoArgs(fn));
  } catch (const python::PythonError& error) {
    throw python::interface_error_from_pyerr(error);
  }
}

std::string model_interface_error_text(PyObject* fn) {
  try {
    Ref::checked(PyObject_CallNoArgs(fn));
  } catch (const python::PythonError& error) {
    return python::interface_error_from_pyerr(error).what();
  }
  return "";
}

std::string model_json_error_text(std::string text) {
  try {
    json::parse_json_text(text);
  } catch (const ReadError& error) {
    return python::UtilsError::json(error.what()).what();
  }
  return "";
}

void model_raise_json_error(std::string text) { json::parse_json_text(text); }

void model_raise_dict_downcast(PyObject* object) { throw python::dict_downcast_error(object); }

std::optional<std::string> model_optional_str_attr(PyObject* object, std::string name) {
  return python::optional_str_attr(object, name);
}

Ref model_dispatch_roundtrip(PyObject* object) {
  return python::model_interface_to_python(python::extract_model_interface(object));
}

Ref model_interface_record(PyObject* object) {
  const spec::ModelInterface record = python::live_model_interface_to_spec(python::extract_model_interface(object));
  return python::record_into_python(record);
}

template <class State>
Ref rebuild_as(const spec::ModelInterface& record) {
  return python::model_interface_to_python(python::state_from_meta<State>(record));
}

// A new interface of `kind`'s class from a record dict, as the Model card
// rebuilds one from its metadata.
Ref model_from_record(std::string kind, PyObject* record) {
  const auto interface = record::read_from_value<spec::ModelInterface>(python::py_to_json_value(record));
  if (kind == "Sklearn") return rebuild_as<python::SklearnState>(interface);
  if (kind == "Xgboost") return rebuild_as<python::XgboostState>(interface);
  if (kind == "Lightgbm") return rebuild_as<python::LightgbmState>(interface);
  if (kind == "Catboost") return rebuild_as<python::CatboostState>(interface);
  if (kind == "Torch") return rebuild_as<python::TorchState>(interface);
  if (kind == "Lightning") return rebuild_as<python::LightningState>(interface);
  if (kind == "Tensorflow") return rebuild_as<python::TensorflowState>(interface);
  return rebuild_as<python::HuggingfaceState>(interface);
}

Ref model_call_save(PyObject* object, python::FileSystemPath directory, PyObject* save_kwargs) {
  return python::call_save_method(object, directory.path, save_kwargs);
}

Ref model_optional_attr(PyObject* object, std::string name) {
  Ref value = python::optional_attr(object, name);
  return value ? value : Ref::borrow(Py_None);
}

bool model_optional_attr_found(PyObject* object, std::string name) {
  return static_cast<bool>(python::optional_attr(object, name));
}

std::string model_framework_version_or_unknown(std::string module) {
  return python::framework_version_or_unknown(module);
}

void model_raise_unknown_model_type(std::string module, std::string type_name) {
  throw python::unknown_model_type_error(module, type_name);
}

}  // namespace

void add_model_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"model_interface_error(fn)", &model_interface_error>("interface_error_from_pyerr, raised"),
      function<"model_interface_error_text(fn)", &model_interface_error_text>(
          "the text form of interface_error_from_pyerr"),
      function<"model_json_error_text(text)", &model_json_error_text>("the JSON error's text of a parse"),
      function<"model_raise_json_error(text)", &model_raise_json_error>("a JSON reading error, raised"),
      function<"model_raise_dict_downcast(value)", &model_raise_dict_downcast>("dict_downcast_error, raised"),
      function<"model_optional_str_attr(value, name)", &model_optional_str_attr>("optional_str_attr"),
      function<"model_dispatch_roundtrip(interface)", &model_dispatch_roundtrip>(
          "model_interface_to_python of extract_model_interface"),
      function<"model_interface_record(interface)", &model_interface_record>(
          "the spec record of extract_model_interface, as a dict"),
      function<"model_from_record(kind, record)", &model_from_record>(
          "model_interface_to_python of state_from_meta for the kind"),
      function<"model_call_save(interface, directory, save_kwargs=None)", &model_call_save>("call_save_method"),
      function<"model_optional_attr(value, name)", &model_optional_attr>("optional_attr, None for nothing"),
      function<"model_optional_attr_found(value, name)", &model_optional_attr_found>(
          "whether optional_attr gave an object"),
      function<"model_framework_version_or_unknown(module)", &model_framework_version_or_unknown>(
          "framework_version_or_unknown"),
      function<"model_raise_unknown_model_type(module, type_name)", &model_raise_unknown_model_type>(
          "unknown_model_type_error, raised"),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
  // The probe's own class objects, which its dispatch functions recognise,
  // in a submodule `model`: the data classes of the same names (TorchInterface,
  // HuggingfaceInterface) stand in the probe module itself.
  python::Ref model = python::new_module("model");
  python::register_model_classes(model.get());
  python::add_submodule(module, model);
}

}  // namespace velk::boundary_probe
