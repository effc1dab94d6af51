#include "spec/kinds/experiment_spec.hpp"

#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<MetricEntry>) {
  using namespace velk::record;
  using InstantCodec = OptionalCodec<UtcInstantCodec>;
  static const RecordSpec spec("MetricEntry", Unknown::Ignore,
                               {
                                   required<&MetricEntry::name>("name"),
                                   required<&MetricEntry::value>("value"),
                                   optional<&MetricEntry::step>("step"),
                                   optional<&MetricEntry::timestamp, InstantCodec>("timestamp"),
                                   optional<&MetricEntry::created_at, InstantCodec>("created_at"),
                                   defaulted<&MetricEntry::is_eval>("is_eval"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ExperimentSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("ExperimentSpec", Unknown::Ignore,
                               {
                                   optional<&ExperimentSpec::experiment_type>("experiment_type"),
                                   optional<&ExperimentSpec::description>("description"),
                                   defaulted_unless_empty<&ExperimentSpec::target_refs>("target_refs"),
                                   defaulted_unless_empty<&ExperimentSpec::default_parameters>("default_parameters"),
                                   defaulted_unless_empty<&ExperimentSpec::run_refs>("run_refs"),
                                   defaulted_unless_empty<&ExperimentSpec::summary_metrics>("summary_metrics"),
                                   optional<&ExperimentSpec::best_run_ref>("best_run_ref"),
                                   defaulted_unless_empty<&ExperimentSpec::card_refs>("card_refs"),
                                   defaulted_unless_empty<&ExperimentSpec::details, ValueMapCodec>("details"),
                               });
  return spec;
}

}  // namespace velk::spec
