// The Python class `FinishReason` of velk.agent: why an agent run ended.
#include <string>

#include "python/binding/value_objects.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

using agent::FinishReason;
using agent::kFinishReasonCount;

std::string finish_reason_repr(const FinishReason& reason) {
  return "FinishReason." + std::string(agent::finish_reason_name(reason));
}

}  // namespace

template <>
const ClassSpec& class_spec<FinishReason>() {
  static const ClassSpec spec =
      ClassBuilder<FinishReason>("FinishReason", "velk.agent", "Why an agent run terminated.")
          .class_attribute<&value_attribute<FinishReason::ModelStopped, kFinishReasonCount>>("ModelStopped")
          .class_attribute<&value_attribute<FinishReason::MaxIterations, kFinishReasonCount>>("MaxIterations")
          .class_attribute<&value_attribute<FinishReason::CallbackAborted, kFinishReasonCount>>("CallbackAborted")
          .class_attribute<&value_attribute<FinishReason::ProviderError, kFinishReasonCount>>("ProviderError")
          .class_attribute<&value_attribute<FinishReason::ToolError, kFinishReasonCount>>("ToolError")
          .class_attribute<&value_attribute<FinishReason::Timeout, kFinishReasonCount>>("Timeout")
          .repr<&finish_reason_repr>()
          .str<&finish_reason_repr>()
          .integer<&value_number<FinishReason>>()
          .compare_with_any<&value_equality<FinishReason>>()
          .build();
  return spec;
}

Ref finish_reason_object(FinishReason reason) { return value_object<FinishReason, kFinishReasonCount>(reason); }

void add_finish_reason_class(PyObject* agent) { add_class<FinishReason>(agent); }

}  // namespace velk::python
