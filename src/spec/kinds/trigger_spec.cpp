#include "spec/kinds/trigger_spec.hpp"

#include "spec/kinds/set_aside_members.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<ScheduleTrigger>) {
  using namespace velk::record;
  static const RecordSpec spec("ScheduleTrigger", Unknown::Refuse,
                               {
                                   required<&ScheduleTrigger::cron>("cron"),
                                   leave_off(optional<&ScheduleTrigger::tz>("tz")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ObservationsReadyTrigger>) {
  static const record::RecordSpec spec("ObservationsReadyTrigger", record::Unknown::Refuse, {});
  return spec;
}

const record::UnionSpec& describe(record::Tag<TriggerKind>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<TriggerKind>::internally_tagged("TriggerKind", "kind")
                                    .struct_variant<ScheduleTrigger>("schedule", "Schedule")
                                    .struct_variant<ObservationsReadyTrigger>("observations_ready",
                                                                              "ObservationsReady");
  return spec;
}

TriggerSpec TriggerSpecCodec::read(record::Source& source) {
  TriggerSpec spec;
  bool description_seen = false;
  const record::Content rest = read_own_members(source, "struct TriggerSpec", [&](auto key, auto& member) {
    if (key != "description") return false;
    note_once(description_seen, key);
    spec.description = record::Codec<std::optional<std::string>>::read(member);
    return true;
  });
  record::BufferedSource kind_members(rest, record::Form::Buffered, source.flavour());
  spec.kind = record::Codec<TriggerKind>::read(kind_members);
  return spec;
}

void TriggerSpecCodec::write(record::Sink& sink, const TriggerSpec& value) {
  sink.begin_object();
  if (value.description) {
    sink.key("description");
    sink.string(*value.description);
  }
  write_members_of(sink, record::write_value<TriggerKind>(value.kind));
  sink.end_object();
}

}  // namespace velk::spec
