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
using velk::testing::read_value;

constexpr std::string_view kKinds = "one of `object_store`, `sql_warehouse`, `metrics`, `logs`, `traces`";
constexpr std::string_view kSchemes = "one of `none`, `env`, `basic`, `multi_env`, `secret_store`";

SourceSpec read(std::string_view text) { return record::read_from_value<SourceSpec>(Json::parse(text)); }

TEST(SourceSpec, ObjectAndArrayForms) {
  const SourceSpec traces = read(R"({"owner": 1, "source": {"connection": {"vendor": "tempo", "endpoint": "e"},
                                                               "kind": "traces"}})");
  EXPECT_EQ(traces, (SourceSpec{std::nullopt, TracesSource{TempoConnection{"e", {}}}, {}}));
  EXPECT_EQ(read(R"([null, ["traces", {"vendor": "tempo", "endpoint": "e"}]])"), traces);
  const SourceSpec with_defaults = read(R"(["d", {"kind": "logs", "connection": ["loki", "e"]},
                                            {"b": {"type": "bool", "value": true}, "a": {"type": "str", "value": ""}}])");
  EXPECT_EQ(with_defaults.description, "d");
  EXPECT_EQ(with_defaults.defaults.begin()->first, "a");
}

TEST(SourceSpec, SpecAndKindRefusals) {
  const std::string unknown_kind = "unknown variant `Traces`, expected " + std::string(kKinds);
  expect_outcomes(
      read_value<SourceSpec>,
      {
          {"null", "invalid type: null, expected struct SourceSpec"},
          {R"({"description": "d"})", "missing field `source`"},
          {R"({"description": 1, "source": 1})", "invalid type: integer `1`, expected a string"},
          {R"({"source": {"kind": "logs", "connection": ["loki", "e"]}, "defaults": null})",
           "invalid type: null, expected a map"},
          {"[]", "invalid length 1, expected struct SourceSpec with 3 elements"},
          {"[null]", "invalid length 1, expected struct SourceSpec with 3 elements"},
          {R"([null, {"kind": "logs", "connection": ["loki", "e"]}, {}, 1])",
           "invalid length 4, expected fewer elements in array"},
          {R"({"source": "traces"})", "invalid type: string \"traces\", expected internally tagged enum SourceKind"},
          {R"({"source": {"kind": "Traces"}})", unknown_kind},
          // The kind is a name only here, never a position.
          {R"({"source": {"kind": 4}})", "invalid type: integer `4`, expected variant identifier"},
          {R"({"source": {"connection": {}}})", "missing field `kind`"},
          {R"({"source": []})", "missing field `kind`"},
          {R"({"source": {"kind": "logs", "extra": 1}})", "missing field `connection`"},
          {R"({"source": ["traces"]})", "invalid length 0, expected struct variant SourceKind::Traces with 1 element"},
          {R"({"source": ["traces", ["tempo", "e"], 1]})", "invalid length 2, expected 1 element in sequence"},
      });
}

TEST(SourceSpec, ObjectStore) {
  const auto store_of = [](std::string_view source) {
    return record::read_from_value<SourceKind>(Json::parse(source));
  };
  const SourceKind parquet = ObjectStoreSource{"s3://b/p", ObjectStoreFormat::Parquet, {}};
  EXPECT_EQ(store_of(R"({"kind": "object_store", "uri": "s3://b/p", "format": "parquet"})"), parquet);
  EXPECT_EQ(store_of(R"({"format": {"parquet": null}, "uri": "s3://b/p", "kind": "object_store"})"), parquet);
  EXPECT_EQ(store_of(R"(["object_store", "u", "arrow_ipc", {"scheme": "env", "env": "TOKEN_VAR"}])"),
            SourceKind(ObjectStoreSource{"u", ObjectStoreFormat::ArrowIpc, EnvAuth{"TOKEN_VAR"}}));
  const auto read_kind = [](const Json& value) { return record::read_from_value<SourceKind>(value); };
  expect_outcomes(read_kind, {
                                 {R"({"kind": "object_store", "uri": "u"})", "missing field `format`"},
                                 {R"({"kind": "object_store", "format": "csv"})", "missing field `uri`"},
                                 {R"({"kind": "object_store", "uri": "u", "format": "Parquet"})",
                                  "unknown variant `Parquet`, expected one of `parquet`, `jsonl`, `arrow_ipc`, `csv`"},
                                 {R"({"kind": "object_store", "uri": "u", "format": {"csv": null, "jsonl": null}})",
                                  "invalid value: map, expected map with a single key"},
                                 {R"({"kind": "object_store", "uri": "u", "format": 3})",
                                  "invalid type: integer `3`, expected string or map"},
                                 {R"(["object_store", "u"])",
                                  "invalid length 1, expected struct variant SourceKind::ObjectStore with 3 elements"},
                             });
}

TEST(SourceSpec, Authentication) {
  const auto read_auth = [](const Json& value) { return read_buffered<SourceAuth>(value); };
  EXPECT_EQ(read_auth(Json::parse(R"({"scheme": "none", "env": "ignored"})")), SourceAuth(NoSourceAuth{}));
  EXPECT_EQ(read_auth(Json::parse(R"({"scheme": 1, "env": ""})")), SourceAuth(EnvAuth{""}));
  EXPECT_EQ(read_auth(Json::parse(R"(["basic", "svc", "PASS_VAR"])")), SourceAuth(BasicSourceAuth{"svc", "PASS_VAR"}));
  const auto vars = std::get<MultiEnvAuth>(read_auth(Json::parse(R"({"scheme": "multi_env",
                                                                       "vars": {"user": "U", "pass": "P"}})")))
                        .vars;
  EXPECT_EQ(vars.begin()->first, "pass");
  EXPECT_EQ(read_auth(Json::parse(R"({"name": "n", "scheme": "secret_store", "provider": ""})")),
            SourceAuth(SecretStoreAuth{"", "n"}));
  const std::string unknown_scheme = "unknown variant `token`, expected " + std::string(kSchemes);
  expect_outcomes(
      read_auth,
      {
          {"null", "invalid type: null, expected internally tagged enum SourceAuth"},
          {R"({"env": "X"})", "missing field `scheme`"},
          {R"({"scheme": "token"})", unknown_scheme},
          {R"({"scheme": 5})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
          {R"({"scheme": -1})", "invalid type: integer `-1`, expected variant identifier"},
          {R"({"scheme": "env"})", "missing field `env`"},
          {R"({"scheme": "basic", "password_env": "P"})", "missing field `username`"},
          {R"({"scheme": "basic", "username": "u"})", "missing field `password_env`"},
          {R"({"scheme": "secret_store", "provider": "vault"})", "missing field `name`"},
          {R"({"scheme": "env", "env": 1})", "invalid type: integer `1`, expected a string"},
          {R"({"scheme": "multi_env", "vars": []})", "invalid type: sequence, expected a map"},
          {R"({"scheme": "multi_env", "vars": {"a": 1}})", "invalid type: integer `1`, expected a string"},
          {R"({"scheme": "multi_env", "vars": {}})", kRead},
          {R"(["none", 1])", "invalid length 1, expected 0 elements in sequence"},
          {R"(["basic", "u"])", "invalid length 1, expected struct variant SourceAuth::Basic with 2 elements"},
          {R"(["env", "A", "B"])", "invalid length 2, expected 1 element in sequence"},
      });
  expect_outcomes(read_value<std::map<std::string, std::string>>, {
                                                                      {"[]", "invalid type: sequence, expected a map"},
                                                                      {"null", "invalid type: null, expected a map"},
                                                                  });
}

}  // namespace
}  // namespace velk::spec
