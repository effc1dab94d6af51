#include <gtest/gtest.h>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "support/read_outcome.hpp"
#include "support/single_document.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::kRead;
using velk::testing::read_value;

constexpr std::string_view kHttpMembers =
    "one of `method`, `url`, `headers`, `body`, `auth`, `timeout_seconds`, `expect_status`";

TEST(TriggerSpec, ReadsEitherKindWhateverTheMemberOrder) {
  const TriggerSpec schedule{std::nullopt, ScheduleTrigger{"0 * * * *", std::nullopt}};
  EXPECT_EQ(record::read_from_value<TriggerSpec>(Json::parse(R"({"kind": "schedule", "cron": "0 * * * *"})")),
            schedule);
  EXPECT_EQ(
      record::read_from_value<TriggerSpec>(Json::parse(R"({"cron": "0 * * * *", "tz": null, "kind": "schedule"})")),
      schedule);
  EXPECT_EQ(
      record::read_from_value<TriggerSpec>(Json::parse(R"({"cron": "", "kind": 0, "description": "d", "tz": "UTC"})")),
      (TriggerSpec{"d", ScheduleTrigger{"", "UTC"}}));
  EXPECT_EQ(record::read_from_value<TriggerSpec>(Json::parse(R"({"description": "on data", "kind": 1})")),
            (TriggerSpec{"on data", ObservationsReadyTrigger{}}));
}

TEST(TriggerSpec, Refusals) {
  expect_outcomes(
      read_value<TriggerSpec>,
      {
          {R"([])", "invalid type: sequence, expected struct TriggerSpec"},
          {R"({"description": "d"})", "missing field `kind`"},
          {R"({"kind": "schedule"})", "missing field `cron`"},
          {R"({"kind": "Schedule"})", "unknown variant `Schedule`, expected `schedule` or `observations_ready`"},
          {R"({"kind": "1"})", "unknown variant `1`, expected `schedule` or `observations_ready`"},
          {R"({"kind": 2})", "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {R"({"kind": true})", "invalid type: boolean `true`, expected variant identifier"},
          {R"({"kind": "observations_ready", "cron": "x"})", "unknown field `cron`, there are no fields"},
          {R"({"kind": "schedule", "cron": "x", "timezone": "UTC"})",
           "unknown field `timezone`, expected `cron` or `tz`"},
          {R"({"kind": "schedule", "cron": 5})", "invalid type: integer `5`, expected a string"},
          // The description is read before the kind, wherever it stands.
          {R"({"kind": "nope", "description": 1})", "invalid type: integer `1`, expected a string"},
      });
}

TEST(TriggerSpec, WritesDescriptionThenKindMembers) {
  const auto spec =
      record::read_from_value<TriggerSpec>(Json::parse(R"({"cron": "c", "kind": "schedule", "description": "d"})"));
  EXPECT_EQ(record::write_value(spec).dump(), R"({"description":"d","kind":"schedule","cron":"c"})");
}

TEST(TriggerSpec, ReadFromTextBufferedAndYaml) {
  const TriggerSpec expected{"2024", ScheduleTrigger{"0 * * * *", "UTC"}};
  const std::string_view text = R"({"tz":"UTC","kind":"schedule","description":"2024","cron":"0 * * * *"})";
  EXPECT_EQ(record::read_from_text<TriggerSpec>(text), expected);
  EXPECT_EQ(record::read_from_buffered<TriggerSpec>(record::content_from_json(Json::parse(text))), expected);
  const auto document =
      velk::testing::read_single_document("description: 2024\nkind: schedule\ncron: 0 * * * *\ntz: UTC\n");
  EXPECT_EQ(record::read_from_yaml<TriggerSpec>(document, record::YamlScalars::AsWritten), expected);
}

TEST(OperatorSpec, ReadFromYaml) {
  const auto document = velk::testing::read_single_document(
      "description: page\nkind: notify\nchannel:\n  kind: slack\n  connection: conn-a\n  channel_id: C1\n"
      "  text: down\nbudget: {max_tool_calls: 3}\n");
  const auto spec = record::read_from_yaml<OperatorSpec>(document, record::YamlScalars::AsWritten);
  EXPECT_EQ(spec, (OperatorSpec{"page", NotifyAction{SlackChannel{"conn-a", "C1", "down"}},
                                OperatorBudget{std::nullopt, 3}}));
  EXPECT_EQ(record::write_value(spec).dump(),
            R"({"description":"page","kind":"notify","channel":{"kind":"slack","connection":"conn-a",)"
            R"("channel_id":"C1","text":"down"},"budget":{"max_tool_calls":3}})");
}

TEST(OperatorSpec, HttpAction) {
  const OperatorSpec minimal =
      record::read_from_value<OperatorSpec>(Json::parse(R"({"kind": "http", "method": "post", "url": "u"})"));
  HttpAction post;
  post.method = HttpMethod::Post;
  post.url = "u";
  EXPECT_EQ(minimal, (OperatorSpec{std::nullopt, post, std::nullopt}));

  const OperatorSpec full = record::read_from_value<OperatorSpec>(Json::parse(R"({
    "description": "page", "kind": 1, "method": {"get": null}, "url": "https://x/hook",
    "headers": {"b": "2", "a": "1"}, "body": {"z": 1, "y": [true]},
    "auth": {"scheme": 2, "name": "X-Key", "connection": "prod-api"},
    "timeout_seconds": 4294967295, "expect_status": 65535, "budget": {"max_tool_calls": 3}
  })"));
  const auto& http = std::get<HttpAction>(full.action);
  EXPECT_EQ(http.method, HttpMethod::Get);
  EXPECT_EQ(http.headers.begin()->first, "a");
  EXPECT_EQ(http.body->dump(), R"({"z":1,"y":[true]})");
  EXPECT_EQ(http.auth, HttpAuth(HeaderAuth{"X-Key", "prod-api"}));
  EXPECT_EQ(http.timeout_seconds, 4294967295u);
  EXPECT_EQ(http.expect_status, 65535);
  EXPECT_EQ(full.budget, (OperatorBudget{std::nullopt, 3}));
}

TEST(OperatorSpec, NotifyAction) {
  const auto channel_of = [](std::string_view channel) {
    const Json spec{{"kind", "notify"}, {"channel", Json::parse(channel)}};
    return std::get<NotifyAction>(record::read_from_value<OperatorSpec>(spec).action).channel;
  };
  EXPECT_EQ(channel_of(R"(["slack", "conn-a", "C123", "hello"])"),
            NotifyChannel(SlackChannel{"conn-a", "C123", "hello"}));
  EXPECT_EQ(channel_of(R"({"kind": "pager_duty", "connection": "pd-main", "route": "r", "severity": "warning",
                          "summary": "s"})"),
            NotifyChannel(PagerDutyChannel{"pd-main", "r", PagerDutySeverity::Warning, "s", std::nullopt}));
  EXPECT_EQ(channel_of(R"(["pager_duty", "pd-main", "r", {"info": {}}, "s", "key"])"),
            NotifyChannel(PagerDutyChannel{"pd-main", "r", PagerDutySeverity::Info, "s", "key"}));
}

TEST(OperatorSpec, Refusals) {
  const std::string unknown_retries_http = "unknown field `retries`, expected " + std::string(kHttpMembers);
  expect_outcomes(
      read_value<OperatorSpec>,
      {
          {R"(["http"])", "invalid type: sequence, expected struct OperatorSpec"},
          {R"({"description": "d"})", "missing field `kind`"},
          {R"({"kind": "webhook"})", "unknown variant `webhook`, expected `notify` or `http`"},
          {R"({"kind": 2})", "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {R"({"kind": null})", "invalid type: null, expected variant identifier"},
          {R"({"kind": "http", "url": "u"})", "missing field `method`"},
          {R"({"kind": "http"})", "missing field `method`"},
          {R"({"kind": "http", "method": "get"})", "missing field `url`"},
          {R"({"kind": "http", "method": "POST", "url": "u"})",
           "unknown variant `POST`, expected one of `get`, `post`, `put`, `patch`, `delete`"},
          {R"({"kind": "http", "method": {"get": 1}, "url": "u"})", "invalid type: integer `1`, expected unit"},
          {R"({"kind": "http", "method": {}, "url": "u"})", "invalid value: map, expected map with a single key"},
          {R"({"kind": "http", "method": 1, "url": "u"})", "invalid type: integer `1`, expected string or map"},
          {R"({"kind": "http", "method": "get", "url": "u", "retries": 1})", unknown_retries_http},
          {R"({"kind": "notify", "retries": 1})", "unknown field `retries`, expected `channel`"},
          {R"({"kind": "notify"})", "missing field `channel`"},
          {R"({"kind": "notify", "channel": null})",
           "invalid type: null, expected internally tagged enum NotifyChannel"},
          {R"({"kind": "http", "method": "get", "url": "u", "timeout_seconds": -1})",
           "invalid value: integer `-1`, expected u32"},
          {R"({"kind": "http", "method": "get", "url": "u", "timeout_seconds": 4294967296})",
           "invalid value: integer `4294967296`, expected u32"},
          {R"({"kind": "http", "method": "get", "url": "u", "timeout_seconds": 1.5})",
           "invalid type: floating point `1.5`, expected u32"},
          {R"({"kind": "http", "method": "get", "url": "u", "expect_status": 70000})",
           "invalid value: integer `70000`, expected u16"},
          {R"({"kind": "http", "method": "get", "url": "u", "headers": {"a": 1}})",
           "invalid type: integer `1`, expected a string"},
          {R"({"kind": "http", "method": "get", "url": "u", "headers": null})", "invalid type: null, expected a map"},
          {R"({"kind": "http", "method": "get", "url": "u", "body": null})", kRead},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": {"scheme": "bearer", "connection": "Prod"}})",
           "identifier must match [a-z][a-z0-9_-]{2,63}"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": {"scheme": "token"}})",
           "unknown variant `token`, expected one of `bearer`, `basic`, `header`"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": {"scheme": 3}})",
           "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": {"scheme": "basic", "connection": "ok-c", "x": 1}})",
           "unknown field `x`, expected `connection`"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": {"scheme": "header", "connection": "abc"}})",
           "missing field `name`"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": ["header", "X"]})",
           "invalid length 1, expected struct variant HttpAuth::Header with 2 elements"},
          {R"({"kind": "http", "method": "get", "url": "u", "auth": "bearer"})",
           "invalid type: string \"bearer\", expected internally tagged enum HttpAuth"},
          {R"({"kind": "notify", "channel": {"kind": "slack", "connection": "conn-a", "channel_id": "C"}})",
           "missing field `text`"},
          {R"({"kind": "notify", "channel": {"kind": "pager_duty", "connection": "pd-a", "route": "r",
                                          "severity": "fatal", "summary": "s"}})",
           "unknown variant `fatal`, expected one of `critical`, `error`, `warning`, `info`"},
          {R"({"kind": "notify", "channel": {"kind": "slack", "connection": "conn-a", "channel_id": "C", "text": "t",
                                          "emoji": 1}})",
           "unknown field `emoji`, expected one of `connection`, `channel_id`, `text`"},
          {R"({"kind": "notify", "channel": ["slack", "conn-a"]})",
           "invalid length 1, expected struct variant NotifyChannel::Slack with 3 elements"},
          {R"({"kind": "notify", "channel": {"kind": "email"}})",
           "unknown variant `email`, expected `pager_duty` or `slack`"},
          {R"({"kind": "http", "method": "get", "url": "u", "budget": {"max_retries": 1}})",
           "unknown field `max_retries`, expected `max_wall_seconds` or `max_tool_calls`"},
          {R"({"kind": "http", "method": "get", "url": "u", "budget": [1, 2, 3]})",
           "invalid length 3, expected fewer elements in array"},
          {R"({"kind": "http", "method": "get", "url": "u", "budget": "none"})",
           "invalid type: string \"none\", expected struct OperatorBudget"},
          // Budget and description are read before the action.
          {R"({"kind": "nope", "budget": 1})", "invalid type: integer `1`, expected struct OperatorBudget"},
      });
}

TEST(OperatorSpec, BudgetForms) {
  const auto budget_of = [](std::string_view budget) {
    return record::read_from_value<OperatorSpec>(
               Json{{"kind", "notify"}, {"channel", {"slack", "conn-a", "C", "t"}}, {"budget", Json::parse(budget)}})
        .budget;
  };
  EXPECT_EQ(budget_of("null"), std::nullopt);
  EXPECT_EQ(budget_of("{}"), OperatorBudget{});
  EXPECT_EQ(budget_of("[60]"), (OperatorBudget{60, std::nullopt}));
  EXPECT_EQ(budget_of("[60, null]"), (OperatorBudget{60, std::nullopt}));
}

TEST(OperatorSpec, RefusesCredentialHeadersAndPointsToConnections) {
  constexpr std::string_view kPointer =
      "carries a credential; set `auth` to name an operator connection, which holds the credential, instead of "
      "writing it into the card";
  for (const char* name : {"Authorization", "proxy-authorization", "Cookie", "Set-Cookie", "X-API-Key",
                           "x-goog-api-key", "Api_Key", "apikey"}) {
    const std::string text =
        std::string(R"({"kind": "http", "method": "post", "url": "u", "headers": {"accept": "x", ")") + name +
        R"(": "secret"}})";
    try {
      record::read_from_value<OperatorSpec>(Json::parse(text));
      ADD_FAILURE() << name << " was accepted";
    } catch (const ReadError& failure) {
      EXPECT_NE(std::string(failure.what()).find(std::string("header `") + name + "` " + std::string(kPointer)),
                std::string::npos)
          << failure.what();
    }
  }
  const auto spec = record::read_from_value<OperatorSpec>(
      Json::parse(R"({"kind": "http", "method": "post", "url": "u", "headers": {"x-request-kind": "alert"}})"));
  EXPECT_EQ(std::get<HttpAction>(spec.action).headers.at("x-request-kind"), "alert");
}

}  // namespace
}  // namespace velk::spec
