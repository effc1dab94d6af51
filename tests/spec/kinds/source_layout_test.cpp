// The written layout of Source specs: the kind first, every connection with
// its vendor first and its authentication last, and every authentication
// scheme.

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/source_spec.hpp"
#include "support/card_forms.hpp"
#include "written_layout.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_reads_back;
using velk::testing::expect_spec_forms;
using velk::testing::expect_written_layout;

SourceSpec source_layout_from(const std::string& text) {
  return record::read_from_value<SourceSpec>(Json::parse(text));
}

constexpr const char* kMaximalSource = R"({
  "defaults": {"schema": {"type": "str", "value": "public"}, "limit": {"type": "number", "value": 100}},
  "source": {"connection": {"auth": {"password_env": "PG_PASSWORD", "username": "reader", "scheme": "basic"},
                            "sslmode": "require", "database": "analytics", "port": 5432, "host": "db.internal",
                            "vendor": "postgres"},
             "kind": "sql_warehouse"},
  "description": "Warehouse"})";

TEST(SourceLayout, MaximalSpec) {
  const SourceSpec spec = source_layout_from(kMaximalSource);
  const char* layout =
      R"({"description":"Warehouse","source":{"kind":"sql_warehouse","connection":{"vendor":"postgres",)"
      R"("host":"db.internal","port":5432,"database":"analytics","sslmode":"require",)"
      R"("auth":{"scheme":"basic","username":"reader","password_env":"PG_PASSWORD"}}},)"
      R"("defaults":{"limit":{"type":"number","value":100.0},"schema":{"type":"str","value":"public"}}})";
  expect_written_layout(spec, layout);
  expect_reads_back(spec);
  EXPECT_EQ(source_spec_to_json_value(spec).dump(), layout);
}

// Each connection with every member set, given with `auth` first, and with
// its optional members left out.
TEST(SourceLayout, EveryKindAndVendor) {
  const std::string env = R"({"scheme": "env", "env": "SOURCE_TOKEN"})";
  const std::string env_layout = R"({"scheme":"env","env":"SOURCE_TOKEN"})";
  const struct {
    std::string kind;
    std::string connection;
    std::string layout;
  } cases[] = {
      {"sql_warehouse",
       R"({"auth": AUTH, "location": "EU", "dataset": "events", "project": "acme", "vendor": "big_query"})",
       R"({"vendor":"big_query","project":"acme","dataset":"events","location":"EU","auth":AUTH})"},
      {"sql_warehouse", R"({"vendor": "big_query", "project": "acme"})",
       R"({"vendor":"big_query","project":"acme","auth":{"scheme":"none"}})"},
      {"sql_warehouse",
       R"({"auth": AUTH, "role": "reader", "schema": "public", "database": "db", "warehouse": "wh", "account": "acct",
           "vendor": "snowflake"})",
       R"({"vendor":"snowflake","account":"acct","warehouse":"wh","database":"db","schema":"public","role":"reader",)"
       R"("auth":AUTH})"},
      {"sql_warehouse",
       R"({"auth": AUTH, "database": "db", "warehouse": "wh", "account": "acct", "vendor": "snowflake"})",
       R"({"vendor":"snowflake","account":"acct","warehouse":"wh","database":"db","auth":AUTH})"},
      {"sql_warehouse", R"({"auth": AUTH, "database": "db", "host": "h", "vendor": "postgres"})",
       R"({"vendor":"postgres","host":"h","database":"db","auth":AUTH})"},
      {"metrics", R"({"auth": AUTH, "endpoint": "http://prom:9090", "vendor": "prometheus"})",
       R"({"vendor":"prometheus","endpoint":"http://prom:9090","auth":AUTH})"},
      {"metrics", R"({"auth": AUTH, "namespace": "App", "region": "eu-west-1", "vendor": "cloudwatch"})",
       R"({"vendor":"cloudwatch","region":"eu-west-1","namespace":"App","auth":AUTH})"},
      {"metrics", R"({"auth": AUTH, "region": "eu-west-1", "vendor": "cloudwatch"})",
       R"({"vendor":"cloudwatch","region":"eu-west-1","auth":AUTH})"},
      {"metrics", R"({"auth": AUTH, "api_scopes": ["metrics_read", "timeseries_query"], "site": "datadoghq.eu",
                      "vendor": "datadog"})",
       R"({"vendor":"datadog","site":"datadoghq.eu","api_scopes":["metrics_read","timeseries_query"],"auth":AUTH})"},
      {"metrics", R"({"auth": AUTH, "api_scopes": [], "site": "datadoghq.eu", "vendor": "datadog"})",
       R"({"vendor":"datadog","site":"datadoghq.eu","auth":AUTH})"},
      {"logs", R"({"auth": AUTH, "index": "app-*", "endpoint": "https://es:9200", "vendor": "elasticsearch"})",
       R"({"vendor":"elasticsearch","endpoint":"https://es:9200","index":"app-*","auth":AUTH})"},
      {"logs", R"({"auth": AUTH, "endpoint": "https://es:9200", "vendor": "elasticsearch"})",
       R"({"vendor":"elasticsearch","endpoint":"https://es:9200","auth":AUTH})"},
      {"logs", R"({"auth": AUTH, "endpoint": "http://loki:3100", "vendor": "loki"})",
       R"({"vendor":"loki","endpoint":"http://loki:3100","auth":AUTH})"},
      {"logs", R"({"auth": AUTH, "endpoint": "https://splunk:8089", "vendor": "splunk"})",
       R"({"vendor":"splunk","endpoint":"https://splunk:8089","auth":AUTH})"},
      {"traces", R"({"auth": AUTH, "endpoint": "http://tempo:3200", "vendor": "tempo"})",
       R"({"vendor":"tempo","endpoint":"http://tempo:3200","auth":AUTH})"},
      {"traces", R"({"auth": AUTH, "endpoint": "http://jaeger:16686", "vendor": "jaeger"})",
       R"({"vendor":"jaeger","endpoint":"http://jaeger:16686","auth":AUTH})"},
      {"traces", R"({"auth": AUTH, "site": "datadoghq.com", "vendor": "datadog_apm"})",
       R"({"vendor":"datadog_apm","site":"datadoghq.com","auth":AUTH})"},
  };
  const auto with_auth = [](std::string text, const std::string& auth) {
    const std::size_t at = text.find("AUTH");
    if (at != std::string::npos) text.replace(at, 4, auth);
    return text;
  };
  for (const auto& c : cases) {
    const std::string input =
        R"({"source": {"connection": )" + with_auth(c.connection, env) + R"(, "kind": ")" + c.kind + "\"}}";
    SCOPED_TRACE(input);
    const SourceSpec spec = source_layout_from(input);
    expect_written_layout(
        spec, R"({"source":{"kind":")" + c.kind + R"(","connection":)" + with_auth(c.layout, env_layout) + "}}");
    expect_reads_back(spec);
  }
}

// The object store holds its members directly; every scheme writes
// `scheme` first.
TEST(SourceLayout, ObjectStoreAndAuthenticationSchemes) {
  const struct {
    const char* auth;
    const char* layout;
  } cases[] = {
      {R"({"scheme": "none"})", R"({"scheme":"none"})"},
      {R"({"env": "S3_TOKEN", "scheme": "env"})", R"({"scheme":"env","env":"S3_TOKEN"})"},
      {R"({"password_env": "S3_SECRET", "username": "reader", "scheme": "basic"})",
       R"({"scheme":"basic","username":"reader","password_env":"S3_SECRET"})"},
      {R"({"vars": {"secret": "S3_SECRET", "KEY": "S3_KEY"}, "scheme": "multi_env"})",
       R"({"scheme":"multi_env","vars":{"KEY":"S3_KEY","secret":"S3_SECRET"}})"},
      {R"({"vars": {}, "scheme": "multi_env"})", R"({"scheme":"multi_env","vars":{}})"},
      {R"({"name": "s3-reader", "provider": "vault", "scheme": "secret_store"})",
       R"({"scheme":"secret_store","provider":"vault","name":"s3-reader"})"},
  };
  const char* formats[] = {"parquet", "jsonl", "arrow_ipc", "csv"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string format = formats[i % std::size(formats)];
    const std::string input = std::string(R"({"source": {"auth": )") + cases[i].auth + R"(, "format": ")" + format +
                              R"(", "uri": "s3://bucket/events/", "kind": "object_store"}})";
    SCOPED_TRACE(input);
    const SourceSpec spec = source_layout_from(input);
    expect_written_layout(spec, R"({"source":{"kind":"object_store","uri":"s3://bucket/events/","format":")" + format +
                                    R"(","auth":)" + cases[i].layout + "}}");
    expect_reads_back(spec);
  }
  // Without `auth`, the object store reads as no authentication and writes it.
  expect_written_layout(
      source_layout_from(R"({"source": {"kind": "object_store", "uri": "u", "format": "csv"}, "defaults": {}})"),
      R"({"source":{"kind":"object_store","uri":"u","format":"csv","auth":{"scheme":"none"}}})");
}

TEST(SourceLayout, MaximalSpecInYaml) {
  EXPECT_EQ(record::write_yaml(source_layout_from(kMaximalSource)),
            "description: Warehouse\n"
            "source:\n"
            "  kind: sql_warehouse\n"
            "  connection:\n"
            "    vendor: postgres\n"
            "    host: db.internal\n"
            "    port: 5432\n"
            "    database: analytics\n"
            "    sslmode: require\n"
            "    auth:\n"
            "      scheme: basic\n"
            "      username: reader\n"
            "      password_env: PG_PASSWORD\n"
            "defaults:\n"
            "  limit:\n"
            "    type: number\n"
            "    value: 100.0\n"
            "  schema:\n"
            "    type: str\n"
            "    value: public\n");
}

TEST(SourceLayout, CardsThroughEveryForm) {
  expect_spec_forms({{CardKind::Source, source_layout_from(kMaximalSource)},
                     {CardKind::Source, source_layout_from(R"({"source": {"kind": "object_store", "uri": "u",
                                                                "format": "arrow_ipc",
                                                                "auth": {"scheme": "multi_env", "vars": {}}}})")},
                     {CardKind::Source, source_layout_from(R"({"source": {"kind": "metrics", "connection":
                         {"vendor": "datadog", "site": "s", "api_scopes": ["a"],
                          "auth": {"scheme": "secret_store", "provider": "vault", "name": "dd"}}}})")}});
}

}  // namespace
}  // namespace velk::spec
