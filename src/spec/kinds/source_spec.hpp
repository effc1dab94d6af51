#pragma once

// The spec of a Source card: the kind of source with its connection, and
// free-form defaults.

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/kinds/non_secret_value.hpp"
#include "spec/kinds/source_auth.hpp"
#include "spec/kinds/source_connections.hpp"

namespace velk::spec {

enum class ObjectStoreFormat { Parquet, Jsonl, ArrowIpc, Csv };

struct ObjectStoreSource {
  std::string uri;
  ObjectStoreFormat format = ObjectStoreFormat::Parquet;
  SourceAuth auth;
  friend bool operator==(const ObjectStoreSource&, const ObjectStoreSource&) = default;
};

struct SqlWarehouseSource {
  SqlConnection connection;
  friend bool operator==(const SqlWarehouseSource&, const SqlWarehouseSource&) = default;
};

struct MetricsSource {
  MetricsConnection connection;
  friend bool operator==(const MetricsSource&, const MetricsSource&) = default;
};

struct LogsSource {
  LogConnection connection;
  friend bool operator==(const LogsSource&, const LogsSource&) = default;
};

struct TracesSource {
  TraceConnection connection;
  friend bool operator==(const TracesSource&, const TracesSource&) = default;
};

// Tagged by `kind`; the tag is a name only, never a position.
struct SourceKind : std::variant<ObjectStoreSource, SqlWarehouseSource, MetricsSource, LogsSource, TracesSource> {
  using variant::variant;
};

struct SourceSpec {
  std::optional<std::string> description;
  SourceKind source;
  ValueMap defaults;
  friend bool operator==(const SourceSpec&, const SourceSpec&) = default;
};

const record::Enumeration<ObjectStoreFormat>& describe(record::Tag<ObjectStoreFormat>);
const record::RecordSpec& describe(record::Tag<ObjectStoreSource>);
const record::RecordSpec& describe(record::Tag<SqlWarehouseSource>);
const record::RecordSpec& describe(record::Tag<MetricsSource>);
const record::RecordSpec& describe(record::Tag<LogsSource>);
const record::RecordSpec& describe(record::Tag<TracesSource>);
const record::UnionSpec& describe(record::Tag<SourceKind>);
const record::RecordSpec& describe(record::Tag<SourceSpec>);

// The spec as written: `description`, `source` (its `kind` first; every
// connection its `vendor` first and its `auth` last), `defaults` when not
// empty.
Json source_spec_to_json_value(const SourceSpec& spec);

}  // namespace velk::spec
