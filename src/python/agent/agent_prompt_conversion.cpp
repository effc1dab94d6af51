#include "python/agent/agent_prompt_conversion.hpp"

#include <optional>
#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "python/agent/agent_argument_errors.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/instance.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/convert/python_calls.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/prompt/prompt_slot_text.hpp"

namespace velk::python {

namespace {

// The result of `model_dump_json()`, or none when the call raises.
std::optional<Ref> agent_prompt_dumped_json(PyObject* prompt) {
  try {
    return call_method(prompt, "model_dump_json");
  } catch (const PythonError&) {
    return std::nullopt;
  }
}

std::string agent_prompt_dumped_text(PyObject* dumped) {
  try {
    return FromPython<std::string>::convert(dumped);
  } catch (const PythonError& failure) {
    throw agent::invalid_argument_error("prompt", exception_text(failure.value()));
  }
}

Json agent_prompt_json_value(PyObject* prompt) {
  try {
    return py_to_json_value(prompt);
  } catch (const PythonError& failure) {
    throw python_exception_to_error(failure);
  }
}

}  // namespace

AgentPromptArgument agent_prompt_from_python(PyObject* prompt) {
  if (PyObject_TypeCheck(prompt, type_object_for_check<PromptObject>())) {
    const SharedBorrow<PromptObject> borrowed(prompt);
    return {AgentPromptSlot{borrowed.value().spec}, borrowed.value().output_type};
  }
  const std::optional<Ref> dumped = agent_prompt_dumped_json(prompt);
  if (!dumped) return {read_agent_prompt_slot_value(agent_prompt_json_value(prompt)), Ref()};
  return {read_agent_prompt_slot_json(agent_prompt_dumped_text(dumped->get())), Ref()};
}

AgentPromptSlot read_agent_prompt_slot_json(std::string_view text) {
  try {
    return spec::read_prompt_slot_text(text);
  } catch (const ReadError& failure) {
    throw agent::invalid_argument_error("json", failure.what());
  }
}

AgentPromptSlot read_agent_prompt_slot_value(const Json& value) {
  try {
    return record::read_from_value<AgentPromptSlot, AgentPromptSlotCodec>(value);
  } catch (const ReadError& failure) {
    throw agent::invalid_argument_error("json", failure.what());
  }
}

}  // namespace velk::python
