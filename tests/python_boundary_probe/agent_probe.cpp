#include "agent_probe.hpp"

#include <string>
#include <tuple>
#include <utility>

#include "base/record/record.hpp"
#include "python/agent/agent_argument_errors.hpp"
#include "python/agent/agent_metadata.hpp"
#include "python/agent/agent_output_type.hpp"
#include "python/agent/agent_prompt_conversion.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"

namespace velk::boundary_probe {
namespace {

using python::AgentMetadataMap;
using python::AgentPromptSlot;
using python::Ref;

std::string agent_probe_form_name(const AgentPromptSlot& slot) {
  constexpr const char* kNames[] = {"card", "sibling", "inline", "path"};
  return kNames[slot.form.index()];
}

// (form, value, output class): an inline prompt as a new Prompt of this
// module, every other form as its written JSON.
Ref agent_probe_prompt_slot(PyObject* prompt) {
  python::AgentPromptArgument argument = python::agent_prompt_from_python(prompt);
  const AgentPromptSlot& slot = argument.slot;
  Ref value =
      std::holds_alternative<spec::PromptSpec>(slot.form)
          ? python::prompt_into_python(std::get<spec::PromptSpec>(slot.form))
          : python::json_value_into_python(record::write_value<AgentPromptSlot, python::AgentPromptSlotCodec>(slot));
  Ref output_class = argument.output_class ? argument.output_class : Ref::borrow(Py_None);
  Ref form = python::to_python(agent_probe_form_name(slot));
  return Ref::checked(PyTuple_Pack(3, form.get(), value.get(), output_class.get()));
}

// The prompt an agent built from the argument would run with.
Ref agent_probe_resolved_prompt(PyObject* prompt) {
  return python::prompt_into_python(python::resolve_prompt_slot(python::agent_prompt_from_python(prompt).slot));
}

AgentMetadataMap agent_probe_text_map(PyObject* dict) {
  if (!PyDict_Check(dict)) python::throw_not_an_instance(dict, "dict");
  AgentMetadataMap entries;
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(dict, &position, &key, &value) != 0) {
    entries.emplace(python::FromPython<std::string>::convert(key), python::FromPython<std::string>::convert(value));
  }
  return entries;
}

Ref agent_probe_map_into_python(const AgentMetadataMap& entries) {
  Json object = Json::object();
  for (const auto& [key, value] : entries) object[key] = value;
  return python::json_value_into_python(object);
}

Ref agent_probe_labels(PyObject* labels) {
  return agent_probe_map_into_python(python::validate_agent_labels(agent_probe_text_map(labels)));
}

Ref agent_probe_annotations(PyObject* annotations) {
  return agent_probe_map_into_python(python::validate_agent_annotations(agent_probe_text_map(annotations)));
}

Ref agent_probe_output_type(PyObject* output_type) {
  Ref kept = python::output_type_from_python(output_type);
  return kept ? kept : Ref::borrow(Py_None);
}

Ref agent_probe_raise_mock_provider_with_base_url() { throw python::mock_provider_with_base_url_error(); }

}  // namespace

void add_agent_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"agent_prompt_slot(prompt)", &agent_probe_prompt_slot>("The prompt slot: (form, value, class)."),
      function<"agent_resolved_prompt(prompt)", &agent_probe_resolved_prompt>("The prompt an agent runs with."),
      function<"validate_agent_labels(labels)", &agent_probe_labels>("The labels once checked."),
      function<"validate_agent_annotations(annotations)", &agent_probe_annotations>("The annotations once checked."),
      function<"agent_output_type(output_type)", &agent_probe_output_type>("The output type kept."),
      function<"raise_mock_provider_with_base_url()", &agent_probe_raise_mock_provider_with_base_url>("Raises it."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
