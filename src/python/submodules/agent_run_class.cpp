// The Python class `AgentRun` of velk.agent: the result of one agent run,
// read through properties; each object owns its run.
#include <optional>
#include <string>
#include <utility>

#include "base/json/value_depth.hpp"
#include "base/text/debug.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/submodules/provider_objects.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

// Python failures while making the value are raised as the VelkError they
// stand for.
template <class Make>
Ref agent_run_value(Make&& make) {
  try {
    return make();
  } catch (const PythonError& failure) {
    throw velk_error_from_python(failure);
  }
}

Ref agent_run_finish_reason(const AgentRunObject& object) { return finish_reason_object(object.run.finish_reason); }

std::string agent_run_output(const AgentRunObject& object) { return object.run.output; }

std::uint32_t agent_run_iterations(const AgentRunObject& object) { return object.run.iterations; }

std::uint64_t agent_run_tokens_in(const AgentRunObject& object) {
  return agent::agent_run_token_counts(object.run).input;
}

std::uint64_t agent_run_tokens_out(const AgentRunObject& object) {
  return agent::agent_run_token_counts(object.run).output;
}

Ref agent_run_conversation(const AgentRunObject& object) {
  Json written;
  try {
    written = agent::conversation_to_json_value(object.run.conversation);
  } catch (const json::ValueTooDeepError& failure) {
    throw agent_python_json_error(failure.what());
  }
  return agent_run_value([&] { return json_value_into_python(written); });
}

Ref agent_run_error(const AgentRunObject& object) {
  if (!object.run.error) return Ref::borrow(Py_None);
  return agent_run_value([&] { return build_exception_instance(*object.run.error); });
}

Ref agent_run_structured_output(const AgentRunObject& object) {
  if (!object.run.structured_output) return Ref::borrow(Py_None);
  return agent_run_value([&] { return json_value_into_python(*object.run.structured_output); });
}

Ref agent_run_parsed(const AgentRunObject& object) { return object.parsed ? object.parsed : Ref::borrow(Py_None); }

Ref agent_run_provider_response(const AgentRunObject& object) {
  if (!object.run.provider_response) return Ref::borrow(Py_None);
  return agent_run_value([&] { return provider_response_into_python(object.run.provider_response); });
}

std::string agent_run_repr(const AgentRunObject& object) {
  return "AgentRun(finish_reason=" + std::string(agent::finish_reason_name(object.run.finish_reason)) +
         ", output=" + text::debug_quoted(object.run.output) + ", iterations=" + std::to_string(object.run.iterations) +
         ")";
}

}  // namespace

template <>
const ClassSpec& class_spec<AgentRunObject>() {
  static const ClassSpec spec =
      ClassBuilder<AgentRunObject>("AgentRun", "velk.agent", "Output of one successful `Agent::run`.")
          .getter<&agent_run_finish_reason, "velk.agent.FinishReason">(
              "finish_reason",
              "Return why the run terminated.\n\n"
              "Returns:\n    FinishReason: Run termination reason.")
          .getter<&agent_run_output>("output",
                                     "Return final assistant output text.\n\n"
                                     "Returns:\n    str: Final assistant output text.")
          .getter<&agent_run_iterations>("iterations",
                                         "Return loop iteration count.\n\n"
                                         "Returns:\n    int: Loop iteration count.")
          .getter<&agent_run_tokens_in>("tokens_in",
                                        "Return provider input token count.\n\n"
                                        "Returns:\n    int: Provider input token count.")
          .getter<&agent_run_tokens_out>("tokens_out",
                                         "Return provider output token count.\n\n"
                                         "Returns:\n    int: Provider output token count.")
          .getter<&agent_run_conversation, "JsonObject">("conversation",
                                                         "Return the run conversation.\n\n"
                                                         "Returns:\n    dict: JSON-compatible conversation mapping.\n\n"
                                                         "Raises:\n    VelkError: When conversation conversion fails.")
          .getter<&agent_run_error, "velk._velk.VelkError | None">(
              "error",
              "Return the structured terminal error.\n\n"
              "Returns:\n    VelkError | None: Terminal error for abort-shaped runs.\n\n"
              "Raises:\n"
              "    VelkError: When the terminal error cannot be built as a Python\n"
              "        exception object. The failure is surfaced rather than silently\n"
              "        collapsed to `None`, which would report an aborted run as one\n"
              "        that ended without an error.")
          .getter<&agent_run_structured_output, "JsonObject | None">(
              "structured_output",
              "Return parsed structured output, when the prompt declared an output schema.\n\n"
              "Returns:\n    dict[str, Any] | None: Parsed JSON object for structured-output prompts.")
          .getter<&agent_run_parsed, "object | None">(
              "parsed",
              "Return the typed model instance when the prompt declared an output class.\n\n"
              "Returns:\n    Any | None: Typed model instance, or None when no class was "
              "declared.")
          .getter<&agent_run_provider_response, "velk.prompt.ProviderResponse | None">(
              "provider_response",
              "Return the final provider response as a typed wrapper, if the run reached one.\n\n"
              "Returns:\n    ProviderResponse | None: Typed provider response wrapper.")
          .repr<&agent_run_repr>()
          .build();
  return spec;
}

Ref agent_run_into_python(agent::AgentRun run, Ref parsed) {
  return new_instance(AgentRunObject{std::move(run), std::move(parsed)});
}

void add_agent_run_class(PyObject* agent) { add_class<AgentRunObject>(agent); }

}  // namespace velk::python
