#include "ingest/records/table_registry_records.hpp"

#include "base/record/record.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::ingest {

const record::Enumeration<GandrelTableStatus>& describe(record::Tag<GandrelTableStatus>) {
  static const record::Enumeration<GandrelTableStatus> spec("GandrelTableStatus",
                                                            {{GandrelTableStatus::Active, "Active"},
                                                             {GandrelTableStatus::Deprecated, "Deprecated"},
                                                             {GandrelTableStatus::Quarantined, "Quarantined"}});
  return spec;
}

const record::Enumeration<TableRegistrationOutcome>& describe(record::Tag<TableRegistrationOutcome>) {
  static const record::Enumeration<TableRegistrationOutcome> spec(
      "TableRegistrationOutcome",
      {{TableRegistrationOutcome::Created, "Created"}, {TableRegistrationOutcome::AlreadyExists, "AlreadyExists"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GandrelTableEntry>) {
  using namespace record;
  using spec::UtcInstantCodec;
  static const RecordSpec spec("GandrelTableEntry", Unknown::Ignore,
                               {
                                   required<&GandrelTableEntry::namespace_>("namespace"),
                                   required<&GandrelTableEntry::name>("name"),
                                   required<&GandrelTableEntry::table_uid>("table_uid"),
                                   required<&GandrelTableEntry::status>("status"),
                                   required<&GandrelTableEntry::fingerprint>("fingerprint"),
                                   required<&GandrelTableEntry::registered_at, UtcInstantCodec>("registered_at"),
                                   required<&GandrelTableEntry::updated_at, UtcInstantCodec>("updated_at"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<RegisterTableResponse>) {
  using namespace record;
  static const RecordSpec spec("RegisterTableResponse", Unknown::Ignore,
                               {
                                   required<&RegisterTableResponse::outcome>("outcome"),
                                   required<&RegisterTableResponse::table_uid>("table_uid"),
                                   required<&RegisterTableResponse::fingerprint>("fingerprint"),
                               });
  return spec;
}

Json table_registry_entry_value(const GandrelTableEntry& entry) { return record::write_value(entry); }

}  // namespace velk::ingest
