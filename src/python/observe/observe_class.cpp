#include <Python.h>

#include <optional>
#include <string>

#include "base/text/hex.hpp"
#include "gandrel/observe/drift_observation.hpp"
#include "gandrel/observe/eval_observation.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "python/binding/class_builder.hpp"
#include "python/convert/record_json.hpp"
#include "python/observe/producer_span.hpp"
#include "python/observe/run_class.hpp"
#include "python/observe/verify_method.hpp"
#include "python/runtime/python_span_context.hpp"

namespace velk::python {
namespace {

void observe_drift(const ObserveObject& self, PyObject* features, std::optional<std::string> session_id) {
  const std::string features_text = py_object_to_json("features", features);
  const std::optional<id::Uuid> session = gandrel::observe::parse_session_id(session_id);
  const ProducerSpans producer_spans;
  const auto [card_uid, run_id] = client::require_card_uid(self.run);
  gandrel::observe::observe_drift(self.run.state, card_uid, run_id, features_text, session);
}

void observe_eval(const ObserveObject& self, PyObject* context, std::optional<std::string> session_id, PyObject* media,
                  std::optional<std::string> trace_id, std::optional<std::string> span_id) {
  gandrel::observe::EvalInput input{py_object_to_json("context", context), std::nullopt, std::move(session_id),
                                    std::move(trace_id), std::move(span_id)};
  if (media != nullptr && media != Py_None) input.media_text = media_descriptors_from_python("media", media);
  if (!input.trace_id && !input.span_id) {
    if (const std::optional<runtime::SpanContext> current = current_python_span_context()) {
      input.trace_id = text::to_hex_lower(current->trace_id);
      input.span_id = text::to_hex_lower(current->span_id);
    }
  }
  const ProducerSpans producer_spans;
  const auto [card_uid, run_id] = client::require_card_uid(self.run);
  gandrel::observe::observe_eval(self.run.state, card_uid, run_id, input);
}

}  // namespace

template <>
const ClassSpec& class_spec<ObserveObject>() {
  static const ClassSpec spec =
      ClassBuilder<ObserveObject>("Observe", "velk.observe",
                                  "The emit surface of one run view: drift and eval observations, dataset rows and "
                                  "direct verification of its subject Card.")
          .method<"drift(features, *, session_id=None)", &observe_drift>(
              "Emit one drift observation of scalar features for this view's Card: one row per feature of "
              "zorv.drift.observations, enqueued on the state's started writer.")
          .method<"eval(context, *, session_id=None, media=None, trace_id=None, span_id=None)", &observe_eval>(
              "Emit one eval observation for this view's Card: its context, media descriptors, session and the "
              "trace and span it belongs to (the current span's when neither is given), as one row of "
              "zorv.eval.observations.")
          // Direct verification of this view's Card.
          .method<"verify(verifier, input, *, media=None)", &observe_verify>(
              "Judge this view's Card with the Verifier named `verifier` that the bundle binds to it, by one "
              "platform call, and return its `Judgment`. Eval and task Verifiers take one context mapping, "
              "dataclass instance or Pydantic model plus optional media; Drift Verifiers take a list of flat "
              "feature rows. The call blocks with the GIL released for the one server call, which carries "
              "Python's active OpenTelemetry span as its W3C trace context. A `failed` verdict returns normally. "
              "Nothing is observed, recorded, enqueued or dispatched, and gandrel need not be started. "
              "`VELK_SDK_404_UNKNOWN_VERIFIER` and `VELK_SDK_400_INVALID_OBSERVATION` are raised before any "
              "network IO; otherwise the server's verification refusal is raised.")
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
