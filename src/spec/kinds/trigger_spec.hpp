#pragma once

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// Fire on a cron schedule, read in the time zone `tz` when given. Neither
// text is checked here; whatever runs the trigger interprets them.
struct ScheduleTrigger {
  std::string cron;
  std::optional<std::string> tz;
  friend bool operator==(const ScheduleTrigger&, const ScheduleTrigger&) = default;
};

// Fire when new observations are ready.
struct ObservationsReadyTrigger {
  friend bool operator==(const ObservationsReadyTrigger&, const ObservationsReadyTrigger&) = default;
};

// Tagged by `kind`, its members beside the tag.
struct TriggerKind : std::variant<ScheduleTrigger, ObservationsReadyTrigger> {
  using variant::variant;
};

// The spec of a Trigger card, also written inline in a verifier binding:
// one object holding `description`, `kind` and the kind's members.
struct TriggerSpec {
  std::optional<std::string> description;
  TriggerKind kind;
  friend bool operator==(const TriggerSpec&, const TriggerSpec&) = default;
};

const record::RecordSpec& describe(record::Tag<ScheduleTrigger>);
const record::RecordSpec& describe(record::Tag<ObservationsReadyTrigger>);
const record::UnionSpec& describe(record::Tag<TriggerKind>);
const record::RecordSpec& describe(record::Tag<TriggerSpec>);

// The spec as written: `description`, `kind`, then `cron` and `tz` of a
// schedule; absent members left out.
Json trigger_spec_to_json_value(const TriggerSpec& spec);

}  // namespace velk::spec
