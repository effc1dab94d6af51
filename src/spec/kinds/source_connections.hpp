#pragma once

// The vendor connections of Source cards: one record per vendor, chosen by
// the member `vendor` and holding the coordinates of the system and its
// authentication (none when absent). Texts are kept as written; members a
// vendor does not have are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/kinds/source_auth.hpp"

namespace velk::spec {

// Trace stores.
struct TempoConnection {
  std::string endpoint;
  SourceAuth auth;
  friend bool operator==(const TempoConnection&, const TempoConnection&) = default;
};
struct DatadogApmConnection {
  std::string site;
  SourceAuth auth;
  friend bool operator==(const DatadogApmConnection&, const DatadogApmConnection&) = default;
};
struct JaegerConnection {
  std::string endpoint;
  SourceAuth auth;
  friend bool operator==(const JaegerConnection&, const JaegerConnection&) = default;
};
struct TraceConnection : std::variant<TempoConnection, DatadogApmConnection, JaegerConnection> {
  using variant::variant;
};

// Log stores.
struct LokiConnection {
  std::string endpoint;
  SourceAuth auth;
  friend bool operator==(const LokiConnection&, const LokiConnection&) = default;
};
struct ElasticsearchConnection {
  std::string endpoint;
  std::optional<std::string> index;
  SourceAuth auth;
  friend bool operator==(const ElasticsearchConnection&, const ElasticsearchConnection&) = default;
};
struct SplunkConnection {
  std::string endpoint;
  SourceAuth auth;
  friend bool operator==(const SplunkConnection&, const SplunkConnection&) = default;
};
struct LogConnection : std::variant<LokiConnection, ElasticsearchConnection, SplunkConnection> {
  using variant::variant;
};

// Metrics systems.
struct PrometheusConnection {
  std::string endpoint;
  SourceAuth auth;
  friend bool operator==(const PrometheusConnection&, const PrometheusConnection&) = default;
};
struct DatadogConnection {
  std::string site;
  std::vector<std::string> api_scopes;
  SourceAuth auth;
  friend bool operator==(const DatadogConnection&, const DatadogConnection&) = default;
};
struct CloudwatchConnection {
  std::string region;
  std::optional<std::string> namespace_name;  // `namespace`
  SourceAuth auth;
  friend bool operator==(const CloudwatchConnection&, const CloudwatchConnection&) = default;
};
struct MetricsConnection : std::variant<PrometheusConnection, DatadogConnection, CloudwatchConnection> {
  using variant::variant;
};

// SQL warehouses. `sslmode` is free text; no port is assumed.
struct BigQueryConnection {
  std::string project;
  std::optional<std::string> dataset;
  std::optional<std::string> location;
  SourceAuth auth;
  friend bool operator==(const BigQueryConnection&, const BigQueryConnection&) = default;
};
struct SnowflakeConnection {
  std::string account;
  std::string warehouse;
  std::string database;
  std::optional<std::string> schema;
  std::optional<std::string> role;
  SourceAuth auth;
  friend bool operator==(const SnowflakeConnection&, const SnowflakeConnection&) = default;
};
struct PostgresConnection {
  std::string host;
  std::optional<std::uint16_t> port;
  std::string database;
  std::optional<std::string> sslmode;
  SourceAuth auth;
  friend bool operator==(const PostgresConnection&, const PostgresConnection&) = default;
};
struct SqlConnection : std::variant<BigQueryConnection, SnowflakeConnection, PostgresConnection> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<TempoConnection>);
const record::RecordSpec& describe(record::Tag<DatadogApmConnection>);
const record::RecordSpec& describe(record::Tag<JaegerConnection>);
const record::UnionSpec& describe(record::Tag<TraceConnection>);
const record::RecordSpec& describe(record::Tag<LokiConnection>);
const record::RecordSpec& describe(record::Tag<ElasticsearchConnection>);
const record::RecordSpec& describe(record::Tag<SplunkConnection>);
const record::UnionSpec& describe(record::Tag<LogConnection>);
const record::RecordSpec& describe(record::Tag<PrometheusConnection>);
const record::RecordSpec& describe(record::Tag<DatadogConnection>);
const record::RecordSpec& describe(record::Tag<CloudwatchConnection>);
const record::UnionSpec& describe(record::Tag<MetricsConnection>);
const record::RecordSpec& describe(record::Tag<BigQueryConnection>);
const record::RecordSpec& describe(record::Tag<SnowflakeConnection>);
const record::RecordSpec& describe(record::Tag<PostgresConnection>);
const record::UnionSpec& describe(record::Tag<SqlConnection>);

}  // namespace velk::spec
