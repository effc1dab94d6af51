#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/text/hex.hpp"
#include "gandrel/observe/dataset_rows.hpp"
#include "gandrel/observe/drift_observation.hpp"
#include "gandrel/observe/eval_observation.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "python/binding/class_builder.hpp"
#include "python/convert/record_json.hpp"
#include "python/gandrel/producer_span.hpp"
#include "python/observe/plain_features.hpp"
#include "python/observe/plain_json.hpp"
#include "python/observe/run_class.hpp"
#include "python/observe/verify_method.hpp"
#include "python/runtime/python_span_context.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

// The JSON text of an observation's object: written straight from a plain
// dict of plain values, else through the general conversion and its checks.
std::string observation_json(std::string_view field, PyObject* object) {
  if (std::optional<std::string> plain = plain_json_object_text(object)) return *std::move(plain);
  return py_object_to_json(field, object);
}

void observe_drift(const ObserveObject& self, PyObject* features, std::optional<std::string> session_id) {
  // A plain dict of plain values skips its JSON text; any other object
  // takes the text path and its checks.
  std::optional<gandrel::observe::FeatureMap> plain = plain_feature_map(features);
  const std::string features_text = plain ? std::string() : py_object_to_json("features", features);
  const std::optional<id::Uuid> session = gandrel::observe::parse_session_id(session_id);
  const ProducerSpans producer_spans;
  const auto [card_uid, run_id] = client::require_card_uid(self.run);
  if (plain) {
    gandrel::observe::enqueue_drift_features(self.run.state, card_uid, run_id, *std::move(plain), session);
  } else {
    gandrel::observe::observe_drift(self.run.state, card_uid, run_id, features_text, session);
  }
}

void observe_eval(const ObserveObject& self, PyObject* context, std::optional<std::string> session_id, PyObject* media,
                  std::optional<std::string> trace_id, std::optional<std::string> span_id) {
  gandrel::observe::EvalInput input{observation_json("context", context), std::nullopt, std::move(session_id),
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

// Blocks: the first row of a table waits for the table's definition.
void observe_record(const ObserveObject& self, std::string table, PyObject* row) {
  std::string row_text = observation_json("row", row);
  run_blocking_traced(gandrel::observe::record_dataset_row(self.run, std::move(table), std::move(row_text)));
}

}  // namespace

template <>
const ClassSpec& class_spec<ObserveObject>() {
  static const ClassSpec spec =
      ClassBuilder<ObserveObject>("Observe", "velk._velk.observe",
                                  "The emit surface of one run view: drift and eval observations, dataset rows and "
                                  "direct verification of its subject Card.")
          .method<"drift(features: object, *, session_id=None)", &observe_drift>(
              "Emit one drift observation of scalar features for this view's Card: one row per feature of "
              "zorv.drift.observations, enqueued on the state's started writer.")
          .method<
              "eval(context: object, *, session_id=None, media: list[Any] | None = None, trace_id=None, "
              "span_id=None)",
              &observe_eval>(
              "Emit one eval observation for this view's Card: its context, media descriptors, session and the "
              "trace and span it belongs to (the current span's when neither is given), as one row of "
              "zorv.eval.observations.")
          .method<"record(table, row: object)", &observe_record>(
              "Write one row (a mapping, dataclass instance or Pydantic model) into an already registered "
              "zorv.datasets.<name> table through the state's started writer; the first row of a table fetches "
              "its definition. Queued until the state's flush or shutdown.")
          // Direct verification of this view's Card.
          .method<
              "verify(verifier, input: object, *, media: list[Any] | None = None) -> "
              "velk._velk.observe.Judgment",
              &observe_verify>(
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
