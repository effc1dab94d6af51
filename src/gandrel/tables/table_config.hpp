#pragma once

// The client's value for one ingest table: its identity, its declared user
// columns, and the layout and compaction settings it asks the service for.
// Every TableConfig holds a schema that maps onto the wire's field
// declarations and declares no reserved column.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ingest/records/physical_layout_records.hpp"
#include "spec/table/arrow_type.hpp"
#include "spec/table/table_field.hpp"

namespace velk::gandrel {

// The service's identity of a registered table.
struct ResolvedIdentity {
  std::string table_uid;
  std::string fingerprint;
  friend bool operator==(const ResolvedIdentity&, const ResolvedIdentity&) = default;
};

// The namespace and name of "<namespace>.<name>", split at the last ".".
struct TableName {
  std::string table_namespace;
  std::string name;
};

// Throws GandrelSinkError (queue SchemaParse "table `<fqn>` is not
// `<namespace>.<name>`") when there is no ".", or the last one is the first
// or the last character.
TableName split_table_fqn(std::string_view fqn);

class TableConfig;

// From an Arrow schema, the first failure thrown as GandrelSinkError: the
// fqn split; the first reserved column in field order (queue ReservedColumn
// "column `<name>` is server-owned and must not be declared"); the mapping
// onto wire field declarations (queue SchemaParse with the mapper's message,
// or ContractRefused with an unsupported type). No layout, no compaction
// settings, not resolved. An empty schema is admitted.
TableConfig table_config_from_schema(std::string_view fqn, std::shared_ptr<const spec::table::ArrowSchema> schema);

// A registered table's configuration from the columns the service stores
// for it: the columns must map onto the wire's field declarations (the
// failures as table_config_from_schema reports them). No layout, no
// compaction settings, not resolved: the caller copies those from the
// service's description.
TableConfig table_config_from_stored(TableName name, std::shared_ptr<const spec::table::ArrowSchema> schema);

class TableConfig {
 public:
  const std::string& table_namespace() const { return name_.table_namespace; }
  const std::string& name() const { return name_.name; }
  // "<namespace>.<name>"
  std::string fqn() const { return name_.table_namespace + "." + name_.name; }
  const std::shared_ptr<const spec::table::ArrowSchema>& user_columns() const { return user_columns_; }
  const std::optional<ingest::PhysicalLayoutWire>& physical_layout() const { return physical_layout_; }
  const std::optional<ingest::CompactionType>& compaction_type() const { return compaction_type_; }
  const std::optional<std::uint64_t>& compaction_target_file_size_bytes() const {
    return compaction_target_file_size_bytes_;
  }
  const std::optional<ResolvedIdentity>& resolved() const { return resolved_; }

  void set_physical_layout(std::optional<ingest::PhysicalLayoutWire> layout) { physical_layout_ = std::move(layout); }
  void set_compaction_type(std::optional<ingest::CompactionType> type) { compaction_type_ = type; }
  void set_compaction_target_file_size_bytes(std::optional<std::uint64_t> bytes) {
    compaction_target_file_size_bytes_ = bytes;
  }
  // The pair a registration or a fetch of the stored layout answered,
  // replacing any earlier one.
  void set_resolved_identity(std::string table_uid, std::string fingerprint) {
    resolved_ = ResolvedIdentity{std::move(table_uid), std::move(fingerprint)};
  }

 private:
  friend TableConfig table_config_from_schema(std::string_view fqn,
                                              std::shared_ptr<const spec::table::ArrowSchema> schema);
  friend TableConfig table_config_from_stored(TableName name, std::shared_ptr<const spec::table::ArrowSchema> schema);
  TableConfig(TableName name, std::shared_ptr<const spec::table::ArrowSchema> user_columns)
      : name_(std::move(name)), user_columns_(std::move(user_columns)) {}

  TableName name_;
  std::shared_ptr<const spec::table::ArrowSchema> user_columns_;
  std::optional<ingest::PhysicalLayoutWire> physical_layout_;
  std::optional<ingest::CompactionType> compaction_type_;
  std::optional<std::uint64_t> compaction_target_file_size_bytes_;
  std::optional<ResolvedIdentity> resolved_;
};

// The body of a table registration, its members in the order written; the
// layout and compaction settings only when set.
struct RegisterTableRequest {
  std::string table_namespace;  // "namespace"
  std::string name;
  std::vector<spec::table::FieldSpec> fields;  // one per user column, in order
  std::optional<ingest::PhysicalLayoutWire> physical_layout;
  std::optional<std::uint64_t> compaction_target_file_size_bytes;
  std::optional<ingest::CompactionType> compaction_type;
};

// Cannot fail for a TableConfig: its constructors proved the mapping.
RegisterTableRequest register_request_from_config(const TableConfig& config);

}  // namespace velk::gandrel
