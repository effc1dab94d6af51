#pragma once

// The gandrel service's report of its ingest tables: the registry entry of
// one table and the reply to a table registration.

#include <string>

#include "base/record/declare.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"

namespace velk::ingest {

// Written by its variant name, capitalised as here.
enum class GandrelTableStatus { Active, Deprecated, Quarantined };
const record::Enumeration<GandrelTableStatus>& describe(record::Tag<GandrelTableStatus>);

enum class TableRegistrationOutcome { Created, AlreadyExists };
const record::Enumeration<TableRegistrationOutcome>& describe(record::Tag<TableRegistrationOutcome>);

// Every member required; members of other names are read over.
struct GandrelTableEntry {
  std::string namespace_;  // "namespace"
  std::string name;
  std::string table_uid;
  GandrelTableStatus status = GandrelTableStatus::Active;
  std::string fingerprint;
  time::UtcInstant registered_at;
  time::UtcInstant updated_at;
};
const record::RecordSpec& describe(record::Tag<GandrelTableEntry>);

struct RegisterTableResponse {
  TableRegistrationOutcome outcome = TableRegistrationOutcome::Created;
  std::string table_uid;
  std::string fingerprint;
};
const record::RecordSpec& describe(record::Tag<RegisterTableResponse>);

// The entry as a JSON object of its seven members in declared order, the
// times as RFC 3339 text in UTC.
Json table_registry_entry_value(const GandrelTableEntry& entry);

}  // namespace velk::ingest
