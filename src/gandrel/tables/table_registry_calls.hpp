#pragma once

// The service's registry of ingest tables under /v1/gandrel/tables: list
// the tables the caller may read, register one, fetch one's stored layout.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/declare.hpp"
#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "gandrel/tables/table_config.hpp"
#include "ingest/records/arrow_field_records.hpp"
#include "ingest/records/physical_layout_records.hpp"
#include "ingest/records/table_registry_records.hpp"

namespace velk::gandrel {

// The registration written compactly.
std::string register_table_request_body(const RegisterTableRequest& request);

// Same namespace, name, fields in the same order, layout present in both
// and equal or absent in both, same compaction settings.
bool same_registration(const RegisterTableRequest& left, const RegisterTableRequest& right);

// One table's stored layout. Members of other names are read over.
struct GandrelTableDescription {
  ingest::GandrelTableEntry entry;
  std::vector<spec::table::FieldSpec> user_fields;
  std::vector<spec::table::FieldSpec> correlation_fields;
  std::optional<std::string> canonical_physical_fingerprint;
  ingest::PhysicalLayoutWire physical_layout;
  std::optional<std::uint64_t> compaction_target_file_size_bytes;
  std::optional<ingest::CompactionType> compaction_type;
};
const record::RecordSpec& describe(record::Tag<GandrelTableDescription>);

// GET /v1/gandrel/tables: the entries in the service's order.
runtime::Task<std::vector<ingest::GandrelTableEntry>> list_gandrel_tables(const client::VelkClient& client);

// POST /v1/gandrel/tables with the request; never resent after a failed
// exchange (it carries no idempotency key).
runtime::Task<ingest::RegisterTableResponse> send_table_registration(const client::VelkClient& client,
                                                                     const RegisterTableRequest& request);

// GET /v1/gandrel/tables/<namespace>/<name>, each percent-encoded as one
// path segment.
runtime::Task<GandrelTableDescription> fetch_table_description(const client::VelkClient& client,
                                                               std::string_view namespace_, std::string_view name);

// The configuration of a registered table, in this order: the fqn split
// (nothing sent when it fails), its description fetched, its stored user
// columns as the schema (table_config_from_stored), then the stored
// layout, compaction settings and the entry's identity as `resolved`. No
// cache is consulted.
runtime::Task<TableConfig> fetch_table_config(const client::VelkClient& client, std::string fqn);

}  // namespace velk::gandrel
