#include <Python.h>

#include <optional>
#include <string>

#include "gandrel/observe/drift_observation.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "python/binding/class_builder.hpp"
#include "python/convert/record_json.hpp"
#include "python/observe/producer_span.hpp"
#include "python/observe/run_class.hpp"

namespace velk::python {
namespace {

void observe_drift(const ObserveObject& self, PyObject* features, std::optional<std::string> session_id) {
  const std::string features_text = py_object_to_json("features", features);
  const std::optional<id::Uuid> session = gandrel::observe::parse_session_id(session_id);
  const ProducerSpans producer_spans;
  const auto [card_uid, run_id] = client::require_card_uid(self.run);
  gandrel::observe::observe_drift(self.run.state, card_uid, run_id, features_text, session);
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
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
