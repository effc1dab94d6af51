#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/time/rfc3339_format.hpp"
#include "client/admin/operator_connection_requests.hpp"
#include "client/admin/operator_connection_view.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kConnectionId = "0190d9a0-0000-7000-8000-0000000000c1";

// The message of the failure of `read`, or "read".
template <class Read>
std::string connection_failure_of(Read read) {
  try {
    read();
  } catch (const ReadError& error) {
    return error.message();
  }
  return "read";
}

std::string connection_view_text(std::string_view details, std::string_view extra = "") {
  return R"({"connection_id":")" + std::string(kConnectionId) + R"(","name":"ops-pager",)" + std::string(details) +
         R"(,"status":"active","created_at":"2025-01-02T03:04:05+02:00","updated_at":"2025-01-02T03:04:05.120Z")" +
         std::string(extra) + "}";
}

std::string connection_view_failure(const std::string& text) {
  return connection_failure_of([&] { read_operator_connection_view(text); });
}

TEST(OperatorConnectionViewTest, EachProviderReadsBackAsItsWritersWriteIt) {
  const std::string_view details[] = {
      R"("provider":"slack","workspace_id":"T01")",
      R"("provider":"pager_duty")",
      R"("provider":"http","origin":"https://hooks.example","auth":{"scheme":"bearer"})",
      R"("provider":"http","origin":"https://hooks.example","auth":{"scheme":"basic"})",
      R"("provider":"http","origin":"https://hooks.example","auth":{"scheme":"header","name":"X-Key"})",
  };
  for (const std::string_view member : details) {
    const OperatorConnectionView view = read_operator_connection_view(connection_view_text(member));
    const std::string compact = record::write_text(view);
    EXPECT_EQ(compact, R"({"connection_id":")" + std::string(kConnectionId) + R"(","name":"ops-pager",)" +
                           std::string(member) +
                           R"(,"status":"active","created_at":"2025-01-02T01:04:05Z",)"
                           R"("updated_at":"2025-01-02T03:04:05.120Z"})");
    EXPECT_EQ(record::write_text(read_operator_connection_view(compact)), compact);
  }
}

TEST(OperatorConnectionViewTest, IndentedTextAndValueKeepTheMemberOrder) {
  const OperatorConnectionView view = read_operator_connection_view(connection_view_text(
      R"("auth":{"name":"X-Key","scheme":"header"},"provider":"http","origin":"HTTPS://Hooks.Example:443/")"));
  EXPECT_EQ(operator_connection_view_text(view),
            "{\n"
            "  \"connection_id\": \"0190d9a0-0000-7000-8000-0000000000c1\",\n"
            "  \"name\": \"ops-pager\",\n"
            "  \"provider\": \"http\",\n"
            "  \"origin\": \"https://hooks.example\",\n"
            "  \"auth\": {\n"
            "    \"scheme\": \"header\",\n"
            "    \"name\": \"X-Key\"\n"
            "  },\n"
            "  \"status\": \"active\",\n"
            "  \"created_at\": \"2025-01-02T01:04:05Z\",\n"
            "  \"updated_at\": \"2025-01-02T03:04:05.120Z\"\n"
            "}");
  const Json value = operator_connection_view_to_json_value(view);
  std::vector<std::string> keys;
  for (const auto& [key, member] : value.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"connection_id", "name", "provider", "origin", "auth", "status",
                                            "created_at", "updated_at"}));
  EXPECT_EQ(operator_connection_views_text({}), "[]");
  EXPECT_EQ(operator_connection_views_text({view}).substr(0, 8), "[\n  {\n  ");
}

TEST(OperatorConnectionViewTest, StrayMembersAndBrokenRulesFailNamingWhatIsWrong) {
  const std::pair<std::string, std::string_view> failures[] = {
      {connection_view_text(R"("provider":"pager_duty","workspace_id":"T01")"),
       "unknown field `workspace_id`, there are no fields"},
      {connection_view_text(R"("provider":"slack","workspace_id":"T01","bot_token":"xoxb")"),
       "unknown field `bot_token`, expected `workspace_id`"},
      {connection_view_text(R"("provider":"slack","workspace_id":"T01")", R"(,"description":"d")"),
       "unknown field `description`, expected `workspace_id`"},
      {connection_view_text(
           R"("provider":"http","origin":"https://h.example","auth":{"scheme":"header","name":"n","value":"v"})"),
       "unknown field `value`, expected `name`"},
      {connection_view_text(R"("provider":"http","origin":"http://hooks.example","auth":{"scheme":"basic"})"),
       "scheme http is not https"},
      {connection_view_text(R"("provider":"http","origin":"https://h.example/path","auth":{"scheme":"basic"})"),
       "origin must not carry a path, query, or fragment"},
      {connection_view_text(R"("provider":"Slack","workspace_id":"T01")"),
       "unknown variant `Slack`, expected one of `slack`, `pager_duty`, `http`"},
      {R"({"connection_id":"0190d9a0-0000-4000-8000-0000000000c1"})", "identifier must be a UUIDv7"},
      {R"({"connection_id":")" + std::string(kConnectionId) + R"(","name":"9ops"})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"connection_id":")" + std::string(kConnectionId) +
           R"(","name":"ops","created_at":"2025-01-02T03:04:05Z",)"
           R"("updated_at":"2025-01-02T03:04:05Z"})",
       "missing field `status`"},
      {"null", "invalid type: null, expected struct OperatorConnectionView"},
      {"[]", "invalid type: sequence, expected struct OperatorConnectionView"},
  };
  for (const auto& [text, message] : failures) EXPECT_EQ(connection_view_failure(text), message) << text;
  const OperatorConnectionView loopback = read_operator_connection_view(connection_view_text(
      R"("provider":"http","origin":"http://127.0.0.1:8080","auth":{"scheme":"basic","username":"u"})"));
  EXPECT_EQ(std::get<HttpConnectionDetails>(loopback.details).origin, "http://127.0.0.1:8080");
  EXPECT_EQ(std::get<HttpConnectionDetails>(loopback.details).auth, HttpAuthScheme(BasicScheme{}));
}

TEST(OperatorConnectionViewTest, TimesAreHeldInUtcWithTheFewestFractionDigits) {
  const OperatorConnectionView view = read_operator_connection_view(
      R"({"connection_id":")" + std::string(kConnectionId) +
      R"(","name":"ops","provider":"pager_duty","status":"disabled","created_at":"2025-01-02T00:00:00.000001-01:30",)"
      R"("updated_at":"2025-01-02T03:04:05.123456789Z"})");
  EXPECT_EQ(time::rfc3339_z_text(view.created_at), "2025-01-02T01:30:00.000001Z");
  EXPECT_EQ(time::rfc3339_z_text(view.updated_at), "2025-01-02T03:04:05.123456789Z");
  EXPECT_EQ(view.status, OperatorConnectionStatus::Disabled);
}

TEST(CreateOperatorConnectionRequestTest, BodiesAreWrittenWithProviderNameThenTheVariantsMembers) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"integration_key: k\nname: ops-pager\nprovider: pager_duty\n",
       R"({"provider":"pager_duty","name":"ops-pager","integration_key":"k"})"},
      {R"({"auth":{"token":"t","scheme":"bearer"},"origin":"HTTPS://Hooks.Example:443/","name":"hook","provider":"http"})",
       R"({"provider":"http","name":"hook","origin":"https://hooks.example","auth":{"scheme":"bearer","token":"t"}})"},
      {"provider: slack\nname: chat\nworkspace_id: ''\nbot_token: ''\n",
       R"({"provider":"slack","name":"chat","workspace_id":"","bot_token":""})"},
      {"provider: http\nname: hook\norigin: http://localhost:8080\nauth: {scheme: basic, password: p, username: u}\n",
       R"({"provider":"http","name":"hook","origin":"http://localhost:8080",)"
       R"("auth":{"scheme":"basic","username":"u","password":"p"}})"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {value: v, name: X-Key, scheme: header}\n",
       R"({"provider":"http","name":"hook","origin":"https://h.example",)"
       R"("auth":{"scheme":"header","name":"X-Key","value":"v"}})"},
  };
  for (const auto& [body, written] : cases) {
    EXPECT_EQ(record::write_text(read_create_operator_connection_text(body)), written) << body;
    const Json value = Json::parse(std::string(written));
    EXPECT_EQ(record::write_text(read_create_operator_connection_value(value)), written);
  }
}

TEST(CreateOperatorConnectionRequestTest, RefusalsNameTheirCause) {
  const std::pair<std::string_view, std::string_view> failures[] = {
      {"", "EOF while parsing a value"},
      {"provider: pager_duty\nname: ops\nintegration_key: k\n---\nprovider: slack\n",
       "deserializing from YAML containing more than one document is not supported"},
      {"provider: Slack\n", "unknown variant `Slack`, expected one of `slack`, `pager_duty`, `http`"},
      // Any scalar tag is a provider text as written; only a collection is no identifier.
      {"provider: 5\nname: ops\n", "unknown variant `5`, expected one of `slack`, `pager_duty`, `http`"},
      {"provider: true\n", "unknown variant `true`, expected one of `slack`, `pager_duty`, `http`"},
      {"provider: [slack]\n", "invalid type: sequence, expected variant identifier"},
      {"name: ops\n", "missing field `provider`"},
      {"provider: pager_duty\nname: ops\nintegration_key: k\nworkspace_id: w\n",
       "unknown field `workspace_id`, expected `name` or `integration_key`"},
      {"provider: slack\norigin: o\n", "unknown field `origin`, expected one of `name`, `workspace_id`, `bot_token`"},
      {"provider: pager_duty\n", "missing field `name`"},
      {"provider: pager_duty\nname: ops\n", "missing field `integration_key`"},
      {"provider: http\nauth: {scheme: bearer, token: t}\n", "missing field `name`"},
      {"provider: pager_duty\nname: 123\nintegration_key: k\n", "invalid type: integer `123`, expected a string"},
      {"provider: pager_duty\nname: Ops\nintegration_key: k\n", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"provider: pager_duty\nname: op\nintegration_key: k\n", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"provider: http\nname: hook\norigin: https://u:p@h.example\nauth: {scheme: bearer, token: t}\n",
       "origin must not carry userinfo"},
      {"provider: http\nname: hook\norigin: https://h.example?x=1\nauth: {scheme: bearer, token: t}\n",
       "origin must not carry a path, query, or fragment"},
      {"provider: http\nname: hook\norigin: http://hooks.example\nauth: {scheme: bearer, token: t}\n",
       "scheme http is not https"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {scheme: Bearer, token: t}\n",
       "unknown variant `Bearer`, expected one of `bearer`, `basic`, `header`"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {scheme: basic, token: t}\n",
       "unknown field `token`, expected `username` or `password`"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {scheme: basic}\n", "missing field `username`"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {scheme: basic, username: u}\n",
       "missing field `password`"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: {scheme: basic, username: u, password: 5}\n",
       "invalid type: integer `5`, expected a string"},
      {"provider: http\nname: hook\norigin: https://h.example\nauth: bearer\n",
       "invalid type: string \"bearer\", expected internally tagged enum HttpConnectionAuth"},
      {"\"just text\"",
       "invalid type: string \"just text\", expected internally tagged enum "
       "CreateOperatorConnectionRequest"},
  };
  for (const auto& [body, message] : failures) {
    EXPECT_EQ(connection_failure_of([&, &body = body] { read_create_operator_connection_text(body); }), message)
        << body;
  }
  // From a caller's value only a string names a provider.
  const std::pair<Json, std::string_view> value_tags[] = {
      {Json(5), "invalid type: integer `5`, expected variant identifier"},
      {Json(true), "invalid type: boolean `true`, expected variant identifier"},
      {Json(), "invalid type: null, expected variant identifier"},
  };
  for (const auto& [provider, message] : value_tags) {
    EXPECT_EQ(connection_failure_of([&, &provider = provider] {
                read_create_operator_connection_value(Json{{"provider", provider}});
              }),
              message);
    EXPECT_EQ(connection_failure_of([&, &provider = provider] {
                read_update_operator_connection_value(Json{{"provider", provider}});
              }),
              message);
  }
}

TEST(UpdateOperatorConnectionRequestTest, OnlyThePresentMembersAreWritten) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"provider: slack\nbot_token: xoxb-new\n", R"({"provider":"slack","bot_token":"xoxb-new"})"},
      {"status: disabled\nprovider: pager_duty\n", R"({"provider":"pager_duty","status":"disabled"})"},
      {R"({"provider":"http"})", R"({"provider":"http"})"},
      {"provider: slack\nbot_token: ~\nworkspace_id:\nstatus: null\n", R"({"provider":"slack"})"},
      {"provider: slack\nbot_token: ''\n", R"({"provider":"slack","bot_token":""})"},
      {"provider: http\norigin: https://H.example:443/\nauth: null\nstatus: active\n",
       R"({"provider":"http","origin":"https://h.example","status":"active"})"},
      // An array form may end before any member.
      {R"(["slack"])", R"({"provider":"slack"})"},
      {R"(["pager_duty", "k"])", R"({"provider":"pager_duty","integration_key":"k"})"},
  };
  for (const auto& [body, written] : cases) {
    EXPECT_EQ(record::write_text(read_update_operator_connection_text(body)), written) << body;
  }
}

TEST(UpdateOperatorConnectionRequestTest, RefusalsNameTheirCause) {
  const std::pair<std::string_view, std::string_view> failures[] = {
      {"provider: slack\nname: chat\n", "unknown field `name`, expected one of `workspace_id`, `bot_token`, `status`"},
      {"provider: pager_duty\nworkspace_id: w\n",
       "unknown field `workspace_id`, expected `integration_key` or `status`"},
      {"provider: http\nurl: u\n", "unknown field `url`, expected one of `origin`, `auth`, `status`"},
      {"workspace_id: w\nbot_token: t\n", "missing field `provider`"},
      {"provider: 5\n", "unknown variant `5`, expected one of `slack`, `pager_duty`, `http`"},
      {"provider: {slack: ~}\n", "invalid type: map, expected variant identifier"},
      {"provider: slack\nstatus: ACTIVE\n", "unknown variant `ACTIVE`, expected `active` or `disabled`"},
      {"provider: slack\nworkspace_id: 123\n", "invalid type: integer `123`, expected a string"},
      {"provider: pager_duty\nintegration_key: ~\nintegration_key: k\n", "duplicate field `integration_key`"},
      {"provider: http\nauth: {token: t}\n", "missing field `scheme`"},
  };
  for (const auto& [body, message] : failures) {
    EXPECT_EQ(connection_failure_of([&, &body = body] { read_update_operator_connection_text(body); }), message)
        << body;
  }
}

}  // namespace
}  // namespace velk::client
