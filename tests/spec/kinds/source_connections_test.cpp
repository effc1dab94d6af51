#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "spec/kinds/source_spec.hpp"
#include "support/read_outcome.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::kRead;
using velk::testing::read_buffered;

TEST(SourceConnections, TraceAndLogStores) {
  const auto trace = [](std::string_view text) { return read_buffered<TraceConnection>(Json::parse(text)); };
  const auto log = [](std::string_view text) { return read_buffered<LogConnection>(Json::parse(text)); };
  EXPECT_EQ(trace(R"({"endpoint": "e", "vendor": "tempo", "site": "ignored"})"),
            TraceConnection(TempoConnection{"e", {}}));
  EXPECT_EQ(trace(R"({"vendor": 2, "endpoint": ""})"), TraceConnection(JaegerConnection{"", {}}));
  EXPECT_EQ(log(R"({"vendor": 2, "endpoint": "e"})"), LogConnection(SplunkConnection{"e", {}}));
  EXPECT_EQ(log(R"(["elasticsearch", "e"])"), LogConnection(ElasticsearchConnection{"e", std::nullopt, {}}));
  EXPECT_EQ(log(R"({"vendor": "elasticsearch", "endpoint": "e", "index": null})"),
            LogConnection(ElasticsearchConnection{"e", std::nullopt, {}}));
  EXPECT_EQ(log(R"({"vendor": "loki", "endpoint": "e", "index": "ignored",
                    "auth": {"scheme": "secret_store", "provider": "vault", "name": "loki"}})"),
            LogConnection(LokiConnection{"e", SecretStoreAuth{"vault", "loki"}}));

  expect_outcomes(
      read_buffered<TraceConnection>,
      {
          {R"({"vendor": "datadog_apm", "endpoint": "e"})", "missing field `site`"},
          {R"({"vendor": "Tempo"})", "unknown variant `Tempo`, expected one of `tempo`, `datadog_apm`, `jaeger`"},
          {R"({"vendor": "2"})", "unknown variant `2`, expected one of `tempo`, `datadog_apm`, `jaeger`"},
          {R"({"vendor": 3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {R"({"vendor": 1.0})", "invalid type: floating point `1.0`, expected variant identifier"},
          {R"({"endpoint": "e"})", "missing field `vendor`"},
          {"[]", "missing field `vendor`"},
          {R"("tempo")", "invalid type: string \"tempo\", expected internally tagged enum TraceConnection"},
          {R"({"vendor": "tempo", "endpoint": "e", "auth": null})",
           "invalid type: null, expected internally tagged enum SourceAuth"},
          {R"(["tempo", "e", {"scheme": "none"}, 1])", "invalid length 3, expected 2 elements in sequence"},
          {R"(["datadog_apm"])",
           "invalid length 0, expected struct variant TraceConnection::DatadogApm with 2 elements"},
      });
  expect_outcomes(
      read_buffered<LogConnection>,
      {
          {R"({"vendor": "elastic"})", "unknown variant `elastic`, expected one of `loki`, `elasticsearch`, `splunk`"},
          {R"({"vendor": "elasticsearch", "endpoint": "e", "index": 5})",
           "invalid type: integer `5`, expected a string"},
          {R"(["loki"])", "invalid length 0, expected struct variant LogConnection::Loki with 2 elements"},
          {R"(["elasticsearch"])",
           "invalid length 0, expected struct variant LogConnection::Elasticsearch with 3 elements"},
          {"5", "invalid type: integer `5`, expected internally tagged enum LogConnection"},
      });
}

TEST(SourceConnections, MetricsSystems) {
  const auto metrics = [](std::string_view text) { return read_buffered<MetricsConnection>(Json::parse(text)); };
  EXPECT_EQ(metrics(R"({"endpoint": "http://p:9090", "vendor": "prometheus", "timeout": 3})"),
            MetricsConnection(PrometheusConnection{"http://p:9090", {}}));
  EXPECT_EQ(metrics(R"({"vendor": 1, "site": "datadoghq.eu"})"),
            MetricsConnection(DatadogConnection{"datadoghq.eu", {}, {}}));
  EXPECT_EQ(metrics(R"({"vendor": "datadog", "site": "s", "api_scopes": ["a", "a"]})"),
            MetricsConnection(DatadogConnection{"s", {"a", "a"}, {}}));
  EXPECT_EQ(metrics(R"(["cloudwatch", "eu-west-1"])"),
            MetricsConnection(CloudwatchConnection{"eu-west-1", std::nullopt, {}}));
  EXPECT_EQ(metrics(R"({"vendor": "cloudwatch", "region": "r", "namespace": "AWS/EC2"})"),
            MetricsConnection(CloudwatchConnection{"r", "AWS/EC2", {}}));
  expect_outcomes(
      read_buffered<MetricsConnection>,
      {
          {R"({"vendor": "prometheus", "site": "s"})", "missing field `endpoint`"},
          {R"({"vendor": "cloudwatch", "namespace": null})", "missing field `region`"},
          {R"({"vendor": "Prometheus"})",
           "unknown variant `Prometheus`, expected one of `prometheus`, `datadog`, `cloudwatch`"},
          {R"({"vendor": "datadog", "site": "s", "api_scopes": null})", "invalid type: null, expected a sequence"},
          {R"({"vendor": "datadog", "site": "s", "api_scopes": [1]})", "invalid type: integer `1`, expected a string"},
          {R"(["prometheus"])",
           "invalid length 0, expected struct variant MetricsConnection::Prometheus with 2 elements"},
          {R"(["datadog", "s", [], {"scheme": "none"}, 1])", "invalid length 4, expected 3 elements in sequence"},
          {"null", "invalid type: null, expected internally tagged enum MetricsConnection"},
      });
}

TEST(SourceConnections, SqlWarehouses) {
  const auto sql = [](std::string_view text) { return read_buffered<SqlConnection>(Json::parse(text)); };
  EXPECT_EQ(sql(R"({"vendor": "postgres", "host": "db", "database": "app"})"),
            SqlConnection(PostgresConnection{"db", std::nullopt, "app", std::nullopt, {}}));
  EXPECT_EQ(sql(R"({"vendor": "postgres", "host": "db", "database": "app", "port": null, "sslmode": "whatever"})"),
            SqlConnection(PostgresConnection{"db", std::nullopt, "app", "whatever", {}}));
  EXPECT_EQ(sql(R"({"vendor": "big_query", "project": "p", "dataset": null})"),
            SqlConnection(BigQueryConnection{"p", std::nullopt, std::nullopt, {}}));
  EXPECT_EQ(sql(R"(["snowflake", "acct", "wh", "db", "public"])"),
            SqlConnection(SnowflakeConnection{"acct", "wh", "db", "public", std::nullopt, {}}));
  const auto port_of = [&](std::string_view port) {
    const Json connection = {{"vendor", "postgres"}, {"host", "h"}, {"database", "d"}, {"port", Json::parse(port)}};
    return std::get<PostgresConnection>(read_buffered<SqlConnection>(connection)).port;
  };
  EXPECT_EQ(port_of("5432"), 5432);
  EXPECT_EQ(port_of("0"), 0);
  EXPECT_EQ(port_of("65535"), 65535);
  expect_outcomes(
      read_buffered<SqlConnection>,
      {
          {R"({"vendor": "postgres", "host": "h", "database": "d", "port": 65536})",
           "invalid value: integer `65536`, expected u16"},
          {R"({"vendor": "postgres", "host": "h", "database": "d", "port": -1})",
           "invalid value: integer `-1`, expected u16"},
          {R"({"vendor": "postgres", "host": "h", "database": "d", "port": "5432"})",
           "invalid type: string \"5432\", expected u16"},
          {R"({"vendor": "postgres", "host": "h", "database": "d", "port": 5432.0})",
           "invalid type: floating point `5432.0`, expected u16"},
          {R"({"vendor": "snowflake"})", "missing field `account`"},
          {R"({"vendor": "snowflake", "account": "a", "warehouse": "w"})", "missing field `database`"},
          {R"({"vendor": "postgres", "database": "d"})", "missing field `host`"},
          {R"({"vendor": "bigquery"})",
           "unknown variant `bigquery`, expected one of `big_query`, `snowflake`, `postgres`"},
          {R"({"vendor": 3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {R"(["big_query"])", "invalid length 0, expected struct variant SqlConnection::BigQuery with 4 elements"},
          {R"(["big_query", "p", null, null, {"scheme": "none"}, 1])",
           "invalid length 5, expected 4 elements in sequence"},
          {"[1]", "invalid length 0, expected struct variant SqlConnection::Snowflake with 6 elements"},
          {"[3]", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {R"({"vendor": "big_query", "project": "p", "auth": {"scheme": "env"}})", "missing field `env`"},
          {"true", "invalid type: boolean `true`, expected internally tagged enum SqlConnection"},
          {R"({"vendor": 0, "project": "p"})", kRead},
      });
}

TEST(SourceConnections, ReadInsideTheSourceSpec) {
  const SourceSpec spec = record::read_from_value<SourceSpec>(Json::parse(R"({"source": {
      "kind": "sql_warehouse",
      "connection": {"vendor": 2, "host": "db", "database": "app", "auth": {"scheme": 2, "username": "u",
                                                                           "password_env": "PGPASS_VAR"}}}})"));
  EXPECT_EQ(spec.source, SourceKind(SqlWarehouseSource{PostgresConnection{"db", std::nullopt, "app", std::nullopt,
                                                                          BasicSourceAuth{"u", "PGPASS_VAR"}}}));
  EXPECT_EQ(record::read_from_value<SourceSpec>(Json::parse(R"({"source": {"kind": "metrics",
                                                                "connection": ["prometheus", "e"]}})"))
                .source,
            SourceKind(MetricsSource{PrometheusConnection{"e", {}}}));
}

}  // namespace
}  // namespace velk::spec
