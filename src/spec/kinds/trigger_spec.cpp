#include "spec/kinds/trigger_spec.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<ScheduleTrigger>) {
  using namespace velk::record;
  static const RecordSpec spec("ScheduleTrigger", Unknown::Refuse,
                               {
                                   required<&ScheduleTrigger::cron>("cron"),
                                   optional<&ScheduleTrigger::tz>("tz"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ObservationsReadyTrigger>) {
  static const record::RecordSpec spec("ObservationsReadyTrigger", record::Unknown::Refuse, {});
  return spec;
}

const record::UnionSpec& describe(record::Tag<TriggerKind>) {
  using namespace velk::record;
  static const UnionSpec spec =
      UnionDecl<TriggerKind>::internally_tagged("TriggerKind", "kind")
          .struct_variant<ScheduleTrigger>("schedule", "Schedule")
          .struct_variant<ObservationsReadyTrigger>("observations_ready", "ObservationsReady");
  return spec;
}

const record::RecordSpec& describe(record::Tag<TriggerSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("TriggerSpec", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   optional<&TriggerSpec::description>("description"),
                                   flattened_union<&TriggerSpec::kind>(),
                               });
  return spec;
}

Json trigger_spec_to_json_value(const TriggerSpec& spec) { return record::write_value(spec); }

}  // namespace velk::spec
