#include "python/agent/agent_arguments.hpp"

#include "python/binding/binding.hpp"
#include "python/binding/type_name.hpp"
#include "python/tool/python_tool.hpp"

namespace velk::python {
namespace {

// Runs the conversion of one argument, naming it in a TypeError.
template <class Convert>
auto agent_argument_converted(std::string_view name, Convert&& convert) -> decltype(convert()) {
  try {
    return convert();
  } catch (const PythonError& error) {
    throw argument_error(name, error);
  }
}

std::string_view agent_text_view(PyObject* object) {
  if (!PyUnicode_Check(object)) throw_not_an_instance(object, "str");
  return utf8_view(object);
}

}  // namespace

bool agent_argument_given(PyObject* object) { return object != nullptr && object != Py_None; }

std::optional<std::string> text_argument(PyObject* object, std::string_view name) {
  return extract_argument<std::optional<std::string>>(object, name);
}

std::optional<net::SensitiveText> secret_text_argument(PyObject* object, std::string_view name) {
  if (!agent_argument_given(object)) return std::nullopt;
  return agent_argument_converted(name, [&] { return net::SensitiveText(agent_text_view(object)); });
}

PyObject* dict_argument(PyObject* object, std::string_view name) {
  if (!agent_argument_given(object)) return nullptr;
  return agent_argument_converted(name, [&] {
    if (!PyDict_Check(object)) throw_not_an_instance(object, "dict");
    return object;
  });
}

std::optional<AgentMetadataMap> text_dict_argument(PyObject* object, std::string_view name) {
  if (!agent_argument_given(object)) return std::nullopt;
  return agent_argument_converted(name, [&] {
    if (!PyDict_Check(object)) throw_not_an_instance(object, "dict");
    AgentMetadataMap entries;
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(object, &position, &key, &value) != 0) {
      entries.insert_or_assign(std::string(agent_text_view(key)), std::string(agent_text_view(value)));
    }
    return entries;
  });
}

std::vector<Ref> tool_objects_argument(PyObject* object, std::string_view name) {
  return agent_argument_converted(name, [&] {
    if (PyUnicode_Check(object)) throw_type_error(kTextForSequenceMessage);
    if (PySequence_Check(object) == 0) throw_not_an_instance(object, "Sequence");
    std::vector<Ref> items;
    Ref iterator = Ref::checked(PyObject_GetIter(object));
    while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) items.push_back(std::move(item));
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return items;
  });
}

std::vector<agent::AgentToolHandle> agent_tools_from_python(const std::vector<Ref>& objects) {
  std::vector<agent::AgentToolHandle> tools;
  tools.reserve(objects.size());
  for (const Ref& object : objects) tools.push_back(tool_from_python(object.get()));
  return tools;
}

}  // namespace velk::python
