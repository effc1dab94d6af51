#include "spec/kinds/source_connections.hpp"

namespace velk::spec {

using record::defaulted;
using record::defaulted_unless_empty;
using record::optional;
using record::RecordSpec;
using record::required;
using record::Tag;
using record::UnionDecl;
using record::UnionSpec;
using record::Unknown;

const RecordSpec& describe(Tag<TempoConnection>) {
  static const RecordSpec spec(
      "TempoConnection", Unknown::Ignore,
      {required<&TempoConnection::endpoint>("endpoint"), defaulted<&TempoConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<DatadogApmConnection>) {
  static const RecordSpec spec(
      "DatadogApmConnection", Unknown::Ignore,
      {required<&DatadogApmConnection::site>("site"), defaulted<&DatadogApmConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<JaegerConnection>) {
  static const RecordSpec spec(
      "JaegerConnection", Unknown::Ignore,
      {required<&JaegerConnection::endpoint>("endpoint"), defaulted<&JaegerConnection::auth>("auth")});
  return spec;
}

const UnionSpec& describe(Tag<TraceConnection>) {
  static const UnionSpec spec = UnionDecl<TraceConnection>::internally_tagged("TraceConnection", "vendor")
                                    .struct_variant<TempoConnection>("tempo", "Tempo")
                                    .struct_variant<DatadogApmConnection>("datadog_apm", "DatadogApm")
                                    .struct_variant<JaegerConnection>("jaeger", "Jaeger");
  return spec;
}

const RecordSpec& describe(Tag<LokiConnection>) {
  static const RecordSpec spec(
      "LokiConnection", Unknown::Ignore,
      {required<&LokiConnection::endpoint>("endpoint"), defaulted<&LokiConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<ElasticsearchConnection>) {
  static const RecordSpec spec(
      "ElasticsearchConnection", Unknown::Ignore,
      {required<&ElasticsearchConnection::endpoint>("endpoint"), optional<&ElasticsearchConnection::index>("index"),
       defaulted<&ElasticsearchConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<SplunkConnection>) {
  static const RecordSpec spec(
      "SplunkConnection", Unknown::Ignore,
      {required<&SplunkConnection::endpoint>("endpoint"), defaulted<&SplunkConnection::auth>("auth")});
  return spec;
}

const UnionSpec& describe(Tag<LogConnection>) {
  static const UnionSpec spec = UnionDecl<LogConnection>::internally_tagged("LogConnection", "vendor")
                                    .struct_variant<LokiConnection>("loki", "Loki")
                                    .struct_variant<ElasticsearchConnection>("elasticsearch", "Elasticsearch")
                                    .struct_variant<SplunkConnection>("splunk", "Splunk");
  return spec;
}

const RecordSpec& describe(Tag<PrometheusConnection>) {
  static const RecordSpec spec(
      "PrometheusConnection", Unknown::Ignore,
      {required<&PrometheusConnection::endpoint>("endpoint"), defaulted<&PrometheusConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<DatadogConnection>) {
  static const RecordSpec spec(
      "DatadogConnection", Unknown::Ignore,
      {required<&DatadogConnection::site>("site"), defaulted_unless_empty<&DatadogConnection::api_scopes>("api_scopes"),
       defaulted<&DatadogConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<CloudwatchConnection>) {
  static const RecordSpec spec(
      "CloudwatchConnection", Unknown::Ignore,
      {required<&CloudwatchConnection::region>("region"), optional<&CloudwatchConnection::namespace_name>("namespace"),
       defaulted<&CloudwatchConnection::auth>("auth")});
  return spec;
}

const UnionSpec& describe(Tag<MetricsConnection>) {
  static const UnionSpec spec = UnionDecl<MetricsConnection>::internally_tagged("MetricsConnection", "vendor")
                                    .struct_variant<PrometheusConnection>("prometheus", "Prometheus")
                                    .struct_variant<DatadogConnection>("datadog", "Datadog")
                                    .struct_variant<CloudwatchConnection>("cloudwatch", "Cloudwatch");
  return spec;
}

const RecordSpec& describe(Tag<BigQueryConnection>) {
  static const RecordSpec spec(
      "BigQueryConnection", Unknown::Ignore,
      {required<&BigQueryConnection::project>("project"), optional<&BigQueryConnection::dataset>("dataset"),
       optional<&BigQueryConnection::location>("location"), defaulted<&BigQueryConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<SnowflakeConnection>) {
  static const RecordSpec spec(
      "SnowflakeConnection", Unknown::Ignore,
      {required<&SnowflakeConnection::account>("account"), required<&SnowflakeConnection::warehouse>("warehouse"),
       required<&SnowflakeConnection::database>("database"), optional<&SnowflakeConnection::schema>("schema"),
       optional<&SnowflakeConnection::role>("role"), defaulted<&SnowflakeConnection::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<PostgresConnection>) {
  static const RecordSpec spec(
      "PostgresConnection", Unknown::Ignore,
      {required<&PostgresConnection::host>("host"), optional<&PostgresConnection::port>("port"),
       required<&PostgresConnection::database>("database"), optional<&PostgresConnection::sslmode>("sslmode"),
       defaulted<&PostgresConnection::auth>("auth")});
  return spec;
}

const UnionSpec& describe(Tag<SqlConnection>) {
  static const UnionSpec spec = UnionDecl<SqlConnection>::internally_tagged("SqlConnection", "vendor")
                                    .struct_variant<BigQueryConnection>("big_query", "BigQuery")
                                    .struct_variant<SnowflakeConnection>("snowflake", "Snowflake")
                                    .struct_variant<PostgresConnection>("postgres", "Postgres");
  return spec;
}

}  // namespace velk::spec
