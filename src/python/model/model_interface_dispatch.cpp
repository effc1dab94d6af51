#include "python/model/model_interface_dispatch.hpp"

#include <type_traits>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/convert/package_version.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"

namespace velk::python {
namespace {

namespace mi = spec::model_interface;

template <class Object>
bool is_instance_of(PyObject* object) {
  return PyObject_TypeCheck(object, type_object<Object>()) != 0;
}

// The spec metadata record of each framework state.
template <class State>
struct MetaOf;
template <>
struct MetaOf<SklearnState> {
  using type = mi::SklearnMeta;
};
template <>
struct MetaOf<XgboostState> {
  using type = mi::XgboostMeta;
};
template <>
struct MetaOf<LightgbmState> {
  using type = mi::LightgbmMeta;
};
template <>
struct MetaOf<CatboostState> {
  using type = mi::CatboostMeta;
};
template <>
struct MetaOf<TorchState> {
  using type = mi::TorchMeta;
};
template <>
struct MetaOf<LightningState> {
  using type = mi::LightningMeta;
};
template <>
struct MetaOf<TensorflowState> {
  using type = mi::TensorflowMeta;
};
template <>
struct MetaOf<HuggingfaceState> {
  using type = mi::HuggingfaceMeta;
};

template <class State>
typename MetaOf<State>::type meta_of(const State& state) {
  typename MetaOf<State>::type meta;
  meta.framework_version = state.framework_version;
  meta.model_subtype = state.model_subtype;
  if constexpr (std::is_same_v<State, TorchState> || std::is_same_v<State, TensorflowState>) {
    meta.save_format = state.save_format;
  } else if constexpr (std::is_same_v<State, HuggingfaceState>) {
    meta.hf_task = state.hf_task;
    meta.repo_id = state.repo_id;
    meta.revision = state.revision;
  }
  return meta;
}

std::string class_text_attribute(PyObject* cls, std::string_view name) {
  return converting_python_errors([&] {
    Ref value = get_attribute(cls, name);
    return FromPython<std::string>::convert(value.get());
  });
}

spec::ModelInterface custom_interface_record(PyObject* object) {
  PyObject* cls = reinterpret_cast<PyObject*>(Py_TYPE(object));
  mi::CustomMeta meta;
  meta.loader_module = class_text_attribute(cls, "__module__");
  meta.loader_class = class_text_attribute(cls, "__qualname__");
  meta.framework_version = "custom";
  meta.model_subtype = meta.loader_module + "." + meta.loader_class;
  return meta;
}

}  // namespace

LiveModelInterface extract_model_interface(PyObject* object) {
  const bool built_in =
      is_instance_of<SklearnInterfaceObject>(object) || is_instance_of<XgboostInterfaceObject>(object) ||
      is_instance_of<LightgbmInterfaceObject>(object) || is_instance_of<CatboostInterfaceObject>(object) ||
      is_instance_of<TorchModelInterfaceObject>(object) || is_instance_of<LightningInterfaceObject>(object) ||
      is_instance_of<TensorflowInterfaceObject>(object) || is_instance_of<HuggingfaceModelInterfaceObject>(object);
  if (built_in) {
    try {
      return SharedBorrow<ModelInterfaceObject>(object).value().state;
    } catch (const PythonError& error) {
      throw utils_error_from_borrow(error);
    }
  }
  if (is_instance_of<ModelInterfaceObject>(object)) return CustomModelInterface{Ref::borrow(object)};
  throw model_validation_error("ModelCard requires a supported model interface");
}

Ref model_interface_to_python(LiveModelInterface live) {
  return std::visit(
      [](auto&& state) -> Ref {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomModelInterface>) {
          return std::move(state.object);
        } else {
          return converting_python_errors([&] {
            return new_instance<BuiltinModelInterfaceObject<State>>(
                BuiltinModelInterfaceObject<State>(std::move(state)));
          });
        }
      },
      std::move(live));
}

spec::ModelInterface live_model_interface_to_spec(const LiveModelInterface& live) {
  return std::visit(
      [](const auto& state) -> spec::ModelInterface {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomModelInterface>) {
          return custom_interface_record(state.object.get());
        } else {
          return meta_of(state);
        }
      },
      live);
}

template <class State>
State state_from_meta(const spec::ModelInterface& record) {
  using Meta = typename MetaOf<State>::type;
  const Meta* meta = std::get_if<Meta>(&record);
  if (meta == nullptr) {
    const std::string kind(State::kKind);
    throw model_validation_error(kind + "Interface metadata must contain " + kind + " metadata");
  }
  State state;
  state.framework_version = meta->framework_version;
  state.model_subtype = meta->model_subtype;
  if constexpr (std::is_same_v<State, TorchState> || std::is_same_v<State, TensorflowState>) {
    state.save_format = meta->save_format;
  } else if constexpr (std::is_same_v<State, HuggingfaceState>) {
    state.hf_task = meta->hf_task;
    state.repo_id = meta->repo_id;
    state.revision = meta->revision;
  }
  return state;
}

template SklearnState state_from_meta<SklearnState>(const spec::ModelInterface&);
template XgboostState state_from_meta<XgboostState>(const spec::ModelInterface&);
template LightgbmState state_from_meta<LightgbmState>(const spec::ModelInterface&);
template CatboostState state_from_meta<CatboostState>(const spec::ModelInterface&);
template TorchState state_from_meta<TorchState>(const spec::ModelInterface&);
template LightningState state_from_meta<LightningState>(const spec::ModelInterface&);
template TensorflowState state_from_meta<TensorflowState>(const spec::ModelInterface&);
template HuggingfaceState state_from_meta<HuggingfaceState>(const spec::ModelInterface&);

Ref call_save_method(PyObject* object, const std::filesystem::path& directory, PyObject* save_kwargs) {
  Ref directory_path = python_path(directory);
  return call_method_with(object, "save", {directory_path.get(), save_kwargs != nullptr ? save_kwargs : Py_None});
}

Ref optional_attr(PyObject* object, std::string_view name) {
  return converting_python_errors([&]() -> Ref {
    Ref value = Ref::steal(PyObject_GetAttrString(object, std::string(name).c_str()));
    if (!value) {
      if (PyErr_ExceptionMatches(PyExc_AttributeError) != 0) {
        PyErr_Clear();
        return Ref{};
      }
      PythonError::throw_pending();
    }
    // Read again: the value handed on is the one read now.
    Ref again = get_attribute(object, name);
    return again.get() == Py_None ? Ref{} : again;
  });
}

std::string framework_version_or_unknown(const std::string& module_name) {
  try {
    return python_package_version(module_name).value_or("unknown");
  } catch (const PythonError&) {
    return "unknown";
  }
}

spec::VelkError unknown_model_type_error(std::string_view module, std::string_view type_name) {
  Json details = Json::object();
  details["module"] = module;
  details["type_name"] = type_name;
  return spec::VelkError(spec::VelkErrorKind::ModelUnknownModelType,
                         "unsupported model object type: " + std::string(module) + "." + std::string(type_name),
                         std::move(details));
}

}  // namespace velk::python
