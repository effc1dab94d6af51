#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "client/gateway_admin/governance_policy_records.hpp"

namespace velk::client {
namespace {

template <class T>
std::string subject_failure(std::string_view text) {
  try {
    record::read_from_text<T>(text);
  } catch (const ReadError& error) {
    return error.message();
  }
  return "read";
}

TEST(PolicySubjectsTest, SubjectsReadAndWriteTheirExternallyTaggedForms) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("tenant")", R"("tenant")"},
      {R"({"tenant":null})", R"("tenant")"},
      {R"({"principal":{"principal_id":"0190D9A0-0000-4000-8000-000000000001"}})",
       R"({"principal":{"principal_id":"0190d9a0-0000-4000-8000-000000000001"}})"},
      {R"({"role":{"role_name":"ops_team-1"}})", R"({"role":{"role_name":"ops_team-1"}})"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(record::write_text(record::read_from_text<GatewayPolicySubject>(text)), written) << text;
  }
  EXPECT_EQ(record::write_text(record::read_from_text<GatewayLimitSubject>(R"({"tenant":null})")), R"("tenant")");
  const GatewayPolicySubject from_value =
      record::read_from_value<GatewayPolicySubject>(Json{{"role", {{"role_name", "viewer"}}}});
  EXPECT_EQ(std::get<RoleSubject>(from_value).role_name, "viewer");
}

TEST(PolicySubjectsTest, RefusalsNameWhatTheSubjectExpects) {
  const std::string role = R"({"role":{"role_name":"viewer"}})";
  EXPECT_EQ(subject_failure<GatewayLimitSubject>(role), "unknown variant `role`, expected `tenant` or `principal`");
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(role), "read");
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(R"("group")"),
            "unknown variant `group`, expected one of `tenant`, `principal`, `role`");
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(R"("principal")"),
            "invalid type: unit variant, expected struct variant");
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(
                R"({"principal":{"principal_id":"0190d9a0-0000-4000-8000-000000000001","extra":1}})"),
            "unknown field `extra`, expected `principal_id`");
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(R"({"principal":{}})"), "missing field `principal_id`");
  const std::string long_name(64, 'a');
  EXPECT_EQ(subject_failure<GatewayPolicySubject>(R"({"role":{"role_name":")" + long_name + R"("}})"), "read");
  for (const std::string& name : {std::string("ab"), std::string(65, 'a'), std::string("Ops"), std::string("1ops")}) {
    EXPECT_EQ(subject_failure<GatewayPolicySubject>(R"({"role":{"role_name":")" + name + R"("}})"),
              "identifier must match [a-z][a-z0-9_-]{2,63}")
        << name;
  }
}

}  // namespace
}  // namespace velk::client
