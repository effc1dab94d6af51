#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/service_spec.hpp"

namespace velk::spec {
namespace {

std::string service_failure(const Json& value) {
  try {
    record::read_from_value<ServiceSpec>(value);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

const Json kRef = {{"kind", "Agent"}, {"name", "helper"}, {"version", "1.0.0"}};
const Json kServiceVerifier = {{"kind", "Verifier"}, {"name", "judge"}, {"version", "0.3.0"}};

TEST(ServiceSpec, EmptyFormsTakeEveryDefault) {
  EXPECT_EQ(record::read_from_value<ServiceSpec>(Json::object()), ServiceSpec{});
  EXPECT_EQ(record::read_from_value<ServiceSpec>(Json::array()), ServiceSpec{});
  EXPECT_EQ(record::read_from_value<ServiceSpec>(Json::parse(R"({"description": null, "lock_hash": ""})")).lock_hash,
            "");
  const ServiceSpec pair = record::read_from_value<ServiceSpec>(Json::array({"bot", "chat"}));
  EXPECT_EQ(pair.description, "bot");
  EXPECT_EQ(pair.service_type, "chat");
  EXPECT_FALSE(record::read_from_value<ServiceSpec>(Json{{"runtime", nullptr}}).runtime.has_value());
}

TEST(ServiceSpec, ReadsEveryMember) {
  const Json value = {
      {"description", "support bot"},
      {"service_type", "anything goes"},
      {"components",
       {{{"alias", "bot"},
         {"ref", kRef},
         {"notes", "skipped"},
         {"verified_by", {{{"verifier", kServiceVerifier}}}},
         {"source", {{"path", "src/bot"}, {"kind", "python"}}},
         {"config", {{"b", {{"type", "number"}, {"value", 2}}}, {"a", {{"type", "str"}, {"value", "x"}}}}},
         {"credential_refs", {{{"provider", "openai"}, {"name", "prod"}}}}},
        Json::array({"docs", "cards/docs.yaml"})}},
      {"verified_by", {{{"verifier", {{"sibling", kServiceVerifier}}}}}},
      {"tables", {{{"name", "events"}, {"schema", nullptr}}}},
      {"entry_point", "main:app"},
      {"deployment", {{"region", {{"type", "str"}, {"value", "eu"}}}}},
      {"runtime", {{"kind", {{"api", nullptr}}}, {"strict", nullptr}, {"policy", Json::object()}}},
      {"service_config", {{"b", {{"type", "bool"}, {"value", true}}}, {"a", {{"type", "bool"}, {"value", false}}}}},
      {"credential_refs", Json::array({Json::array({"anthropic", "dev"})})},
      {"content_hash", "abc"},
      {"metadata", Json::object()},
  };
  const ServiceSpec spec = record::read_from_value<ServiceSpec>(value);
  ASSERT_EQ(spec.components.size(), 2u);
  const ServiceComponent& bot = spec.components[0];
  EXPECT_EQ(bot.alias, "bot");
  EXPECT_EQ(std::get<CardRef>(bot.ref.form).name.text(), "helper");
  EXPECT_EQ(bot.verified_by.size(), 1u);
  EXPECT_EQ(bot.source, (ComponentSource{"src/bot", "python"}));
  EXPECT_EQ(bot.config.begin()->first, "a");
  EXPECT_EQ(bot.credential_refs, (std::vector<CredentialRef>{{"openai", "prod"}}));
  EXPECT_EQ(std::get<PathRef>(spec.components[1].ref.form).path, "cards/docs.yaml");
  EXPECT_TRUE(spec.components[1].verified_by.empty());
  EXPECT_EQ(spec.tables, (std::vector<ServiceTable>{{"events", nullptr}}));
  ASSERT_TRUE(spec.runtime.has_value());
  EXPECT_EQ(*spec.runtime,
            (ServiceRuntime{
                ServiceRuntimeKind::Api, std::nullopt, std::nullopt, std::nullopt, {}, ServiceRuntimePolicy{false}}));
  EXPECT_EQ(spec.service_config.begin()->first, "a");
  EXPECT_EQ(spec.credential_refs, (std::vector<CredentialRef>{{"anthropic", "dev"}}));
  EXPECT_EQ(spec.content_hash, "abc");
  EXPECT_FALSE(spec.lock_hash.has_value());
}

TEST(ServiceSpec, RuntimeStatesAndEnumerations) {
  const auto runtime_of = [](const Json& runtime) {
    return *record::read_from_value<ServiceSpec>(Json{{"runtime", runtime}}).runtime;
  };
  const ServiceRuntime mcp = runtime_of(Json{{"kind", "mcp"}});
  EXPECT_EQ(mcp, (ServiceRuntime{ServiceRuntimeKind::Mcp, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt}));
  EXPECT_EQ(runtime_of(Json{{"kind", "api"}, {"strict", false}}).strict, false);
  EXPECT_EQ(runtime_of(Json{{"kind", "agent"}, {"mode", "in_process"}}).mode, ServiceRuntimeMode::InProcess);
  EXPECT_EQ(runtime_of(Json::array({"agent", "langgraph"})).framework, "langgraph");
}

TEST(ServiceSpec, RefusalTexts) {
  const std::string all_members =
      "`description`, `service_type`, `components`, `verified_by`, `tables`, `entry_point`, `deployment`, `runtime`, "
      "`service_config`, `credential_refs`, `content_hash`, `lock_hash`, `metadata`";
  const auto in_runtime = [](Json runtime) { return Json{{"runtime", std::move(runtime)}}; };
  const std::pair<Json, std::string> cases[] = {
      {Json(nullptr), "invalid type: null, expected struct ServiceSpec"},
      {Json{{"name", "x"}}, "unknown field `name`, expected one of " + all_members},
      {Json{{"Description", "x"}}, "unknown field `Description`, expected one of " + all_members},
      {Json{{"type", "x"}}, "unknown field `type`, expected one of " + all_members},
      {Json{{"bogus", 1}, {"components", 5}}, "unknown field `bogus`, expected one of " + all_members},
      {Json{{"components", 5}, {"bogus", 1}}, "invalid type: integer `5`, expected a sequence"},
      {Json{{"metadata", nullptr}}, "invalid type: null, expected a map"},
      {"spec", "invalid type: string \"spec\", expected struct ServiceSpec"},
      {Json{{"components", nullptr}}, "invalid type: null, expected a sequence"},
      {Json{{"verified_by", nullptr}}, "invalid type: null, expected a sequence"},
      {Json{{"deployment", nullptr}}, "invalid type: null, expected a map"},
      {Json{{"description", 3}}, "invalid type: integer `3`, expected a string"},
      {Json{{"components", {{{"ref", kRef}}}}}, "missing field `alias`"},
      {Json{{"components", {{{"alias", "a"}}}}}, "missing field `ref`"},
      {Json{{"components", {Json::array({"a"})}}},
       "invalid length 1, expected struct ServiceComponent with 6 elements"},
      {Json{{"components", {{{"alias", "a"}, {"ref", 5}}}}}, "data did not match any variant of untagged enum Ref"},
      {Json{{"components", {"a"}}}, "invalid type: string \"a\", expected struct ServiceComponent"},
      {Json{{"components", {{{"alias", "a"}, {"ref", "p"}, {"source", {{"path", "x"}}}}}}}, "missing field `kind`"},
      {Json{{"tables", {{{"name", "events"}, {"schema", 1}, {"description", "d"}}}}},
       "unknown field `description`, expected `name` or `schema`"},
      {Json{{"tables", {{{"name", "events"}}}}}, "missing field `schema`"},
      {Json{{"credential_refs", {{{"provider", "openai"}}}}}, "missing field `name`"},
      {in_runtime(Json{{"kind", "rest"}}), "unknown variant `rest`, expected one of `api`, `mcp`, `agent`"},
      {in_runtime(Json{{"kind", "agent"}, {"mode", "inprocess"}}),
       "unknown variant `inprocess`, expected `in_process`"},
      {in_runtime(Json{{"kind", 1}}), "invalid type: integer `1`, expected string or map"},
      {in_runtime(Json{{"kind", Json::object()}}), "invalid value: map, expected map with a single key"},
      {in_runtime(Json{{"framework", "x"}}), "missing field `kind`"},
      {in_runtime(Json{{"kind", "api"}, {"policy", {{"runtime_hooks", nullptr}}}}),
       "invalid type: null, expected a boolean"},
      {in_runtime(Json{{"kind", "api"}, {"config", nullptr}}), "invalid type: null, expected a map"},
      {Json::array({nullptr, nullptr, Json::array(), Json::array(), Json::array(), nullptr, Json::object(), nullptr,
                    Json::object(), Json::array(), nullptr, nullptr, Json::object(), 1}),
       "invalid length 14, expected fewer elements in array"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(service_failure(value), expected) << value.dump();
  }
}

}  // namespace
}  // namespace velk::spec
