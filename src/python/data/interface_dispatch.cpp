#include "python/data/interface_dispatch.hpp"

#include <utility>

#include "python/binding/python_error.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

template <class Object>
bool is_data_interface_instance(PyObject* object) {
  return PyObject_TypeCheck(object, type_object<Object>()) != 0;
}

}  // namespace

bool is_data_interface(PyObject* object) { return is_data_interface_instance<DataInterfaceObject>(object); }

LiveDataInterface extract_data_interface(PyObject* object) {
  const bool built_in = is_data_interface_instance<PandasInterfaceObject>(object) ||
                        is_data_interface_instance<PolarsInterfaceObject>(object) ||
                        is_data_interface_instance<ArrowInterfaceObject>(object) ||
                        is_data_interface_instance<ParquetInterfaceObject>(object) ||
                        is_data_interface_instance<NumpyInterfaceObject>(object) ||
                        is_data_interface_instance<TorchDataInterfaceObject>(object) ||
                        is_data_interface_instance<SqlInterfaceObject>(object) ||
                        is_data_interface_instance<JsonlInterfaceObject>(object) ||
                        is_data_interface_instance<ImageInterfaceObject>(object) ||
                        is_data_interface_instance<TextInterfaceObject>(object) ||
                        is_data_interface_instance<HuggingfaceInterfaceObject>(object);
  if (built_in) {
    try {
      return SharedBorrow<DataInterfaceObject>(object).value().state;
    } catch (const PythonError& error) {
      throw spec::VelkError(spec::VelkErrorKind::Internal, "Python class borrow failed",
                            Json{{"source", error.text()}});
    }
  }
  if (is_data_interface(object)) return CustomInterface{Ref::borrow(object)};
  throw data_validation_error("DataCard requires a supported data interface");
}

Ref data_interface_to_python(LiveDataInterface live) {
  return std::visit(
      [](auto&& state) -> Ref {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomInterface>) {
          return std::move(state.object);
        } else {
          return new_instance<BuiltinInterfaceObject<State>>(BuiltinInterfaceObject<State>(std::move(state)));
        }
      },
      std::move(live));
}

std::optional<std::string> first_text_attr(PyObject* object, const std::vector<std::string_view>& names) {
  for (std::string_view name : names) {
    Ref value = Ref::steal(PyObject_GetAttrString(object, std::string(name).c_str()));
    if (!value) {
      PyErr_Clear();
      continue;
    }
    if (!PyUnicode_Check(value.get())) continue;
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(value.get(), &size);
    if (text == nullptr) {
      PyErr_Clear();
      continue;
    }
    if (size > 0) return std::string(text, static_cast<std::size_t>(size));
  }
  return std::nullopt;
}

}  // namespace velk::python
