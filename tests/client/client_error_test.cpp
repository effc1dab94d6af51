#include <gtest/gtest.h>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "client/auth/oauth_error_reply.hpp"
#include "client/error/client_error.hpp"
#include "client/error/problem_reply.hpp"

namespace velk::client {
namespace {

Json client_error_json(std::string_view text) { return json::parse_json_text(text); }

TEST(ClientErrorTest, EachFailureBecomesItsPlatformErrorWithTheDisplayTextAsMessage) {
  struct Case {
    ClientError error;
    std::string_view code;
    std::string_view message;
    std::string_view details;
  };
  const Case cases[] = {
      {config_invalid("http_config.timeout_ms", "must be at least 1"), "VELK_CLIENT_400_CONFIG_INVALID",
       "config validation failed: http_config.timeout_ms: must be at least 1",
       R"({"field":"http_config.timeout_ms","reason":"must be at least 1"})"},
      {ClientError(ClientError::Transport{"grpc", "connection refused"}), "VELK_CLIENT_503_TRANSPORT_DOWN",
       "transport unavailable (grpc): connection refused", R"({"transport":"grpc"})"},
      {ClientError(ClientError::SavedLoginUnusable{"logged_out", "run velk auth login"}),
       "VELK_CLIENT_401_SAVED_LOGIN_UNUSABLE", "saved user login cannot be used (logged_out): run velk auth login",
       R"({"reason":"logged_out"})"},
      {ClientError(ClientError::NoCredentials{}), "VELK_CLIENT_401_NO_CREDENTIALS", "", "{}"},
  };
  for (const Case& c : cases) {
    const spec::VelkError error = c.error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(error), c.code);
    EXPECT_EQ(error.message(), c.error.what());
    if (!c.message.empty()) {
      EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_EQ(error.details(), client_error_json(c.details)) << c.code;
  }
}

TEST(ClientErrorTest, NoCredentialsNamesEveryPlaceACredentialComesFrom) {
  const std::string text = ClientError(ClientError::NoCredentials{}).what();
  EXPECT_EQ(text.size(), 189U);
  EXPECT_TRUE(text.starts_with("no credentials available; set VELK_ACCESS_TOKEN, VELK_WORKLOAD_TOKEN+VELK_TENANT, "));
}

TEST(ProblemReplyTest, ProblemDocumentsBecomeTypedErrors) {
  struct Case {
    std::string_view body;
    std::string_view code;
    std::string_view message;
    std::string_view details;
  };
  const Case cases[] = {
      {R"({"code":"VELK_SPEC_404_NOT_FOUND","detail":"no card","details":{"a":1}})", "VELK_SPEC_404_NOT_FOUND",
       "no card", R"({"a":1})"},
      // A known code without detail keeps an empty message.
      {R"({"code":"VELK_SPEC_404_NOT_FOUND"})", "VELK_SPEC_404_NOT_FOUND", "", "{}"},
      // The upstream failure code itself is a catalogue code: no "server error: ".
      {R"({"code":"VELK_SPEC_502_UPSTREAM_FAILURE","detail":"d","details":[1]})", "VELK_SPEC_502_UPSTREAM_FAILURE", "d",
       "[1]"},
      {R"({"code":7,"detail":"x"})", "VELK_SPEC_502_UPSTREAM_FAILURE", "server error: x",
       R"({"original_code":"","original_details":{}})"},
      {R"({"code":"velk_spec_404_not_found","details":null})", "VELK_SPEC_502_UPSTREAM_FAILURE",
       "server error: ", R"({"original_code":"velk_spec_404_not_found","original_details":null})"},
      {R"([1,2])", "VELK_SPEC_502_UPSTREAM_FAILURE", "server error: ", R"({"original_code":"","original_details":{}})"},
      // Catalogue codes under the ingest service's prefix stay catalogue codes.
      {R"({"code":"VELK_ZORV_400_TASK_DAG_INVALID","detail":"cycle"})", "VELK_ZORV_400_TASK_DAG_INVALID", "cycle",
       "{}"},
  };
  for (const Case& c : cases) {
    const spec::VelkError error = velk_error_from_problem_json(client_error_json(c.body));
    EXPECT_EQ(spec::error_code_str(error), c.code) << c.body;
    EXPECT_EQ(error.message(), c.message) << c.body;
    EXPECT_EQ(error.details(), client_error_json(c.details)) << c.body;
  }
}

TEST(ProblemReplyTest, IngestServiceKindsWithoutDataAreFoundByTheirCodeAlone) {
  const spec::VelkError error =
      velk_error_from_problem("VELK_ZORV_504_QUERY_TIMEOUT", "ignored", client_error_json(R"({"x":1})"));
  ASSERT_NE(error.gandrel_error(), nullptr);
  EXPECT_EQ(error.gandrel_error()->kind(), spec::GandrelErrorKind::QueryTimeout);
  EXPECT_EQ(spec::error_code_str(error), "VELK_ZORV_504_QUERY_TIMEOUT");
}

TEST(ProblemReplyTest, NestedRecordsInTheDetailsAreReadUnderTheirFamilysPrefix) {
  const spec::VelkError backend =
      velk_error_from_problem("VELK_STORAGE_400_SIZE_INVALID", "gone",
                              client_error_json(R"({"data":{"detail":"disk"},"trace":1,"variant":"backend"})"));
  ASSERT_NE(backend.storage_error(), nullptr);
  EXPECT_EQ(spec::error_code_str(backend), "VELK_STORAGE_500_BACKEND");
  EXPECT_EQ(backend.text(), "backend storage operation failed: disk");

  const spec::VelkError bare = velk_error_from_problem("VELK_STORAGE_404_UPLOAD_NOT_FOUND", "", Json::object());
  EXPECT_EQ(spec::error_code_str(bare), "VELK_SPEC_502_UPSTREAM_FAILURE");
  EXPECT_EQ(bare.details(),
            client_error_json(R"({"original_code":"VELK_STORAGE_404_UPLOAD_NOT_FOUND","original_details":{}})"));
  const spec::VelkError named = velk_error_from_problem("VELK_STORAGE_404_UPLOAD_NOT_FOUND", "",
                                                        client_error_json(R"({"variant":"upload_not_found"})"));
  EXPECT_EQ(spec::error_code_str(named), "VELK_STORAGE_404_UPLOAD_NOT_FOUND");
  ASSERT_NE(named.storage_error(), nullptr);

  const Json table_details = client_error_json(R"({"variant":"table_not_found","data":{"table":"events"}})");
  const spec::VelkError table = velk_error_from_problem("VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "", table_details);
  ASSERT_NE(table.gandrel_error(), nullptr);
  EXPECT_EQ(table.text(), "gandrel table not found: events");
  // The record read must be of the code's own kind.
  const spec::VelkError other = velk_error_from_problem("VELK_ZORV_503_DAVRIN_ROLE_UNAVAILABLE", "", table_details);
  EXPECT_EQ(other.gandrel_error()->kind(), spec::GandrelErrorKind::DavrinRoleUnavailable);
  const spec::VelkError unknown = velk_error_from_problem("VELK_ZORV_409_NOT_A_CODE", "x", table_details);
  EXPECT_EQ(spec::error_code_str(unknown), "VELK_SPEC_502_UPSTREAM_FAILURE");
  EXPECT_EQ(unknown.details().at("original_details"), table_details);
}

TEST(ProblemReplyTest, NestedRecordsInTheArrayFormNameTheirKindByAStringAlone) {
  struct Case {
    std::string_view code;
    std::string_view details;
    std::string_view mapped_code;
  };
  const Case cases[] = {
      {"VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", R"(["table_not_found",{"table":"t"}])",
       "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"},
      {"VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", R"([{"table_not_found":null},{"table":"t"}])",
       "VELK_SPEC_502_UPSTREAM_FAILURE"},
      {"VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", R"([32,{"table":"t"}])", "VELK_SPEC_502_UPSTREAM_FAILURE"},
      {"VELK_STORAGE_500_BACKEND", R"(["backend",{"detail":"d"}])", "VELK_STORAGE_500_BACKEND"},
      {"VELK_STORAGE_500_BACKEND", R"([{"backend":null},{"detail":"d"}])", "VELK_SPEC_502_UPSTREAM_FAILURE"},
      {"VELK_STORAGE_400_SIZE_INVALID", R"(["size_invalid",42])", "VELK_STORAGE_400_SIZE_INVALID"},
      {"VELK_STORAGE_400_SIZE_INVALID", R"(["size_invalid"])", "VELK_SPEC_502_UPSTREAM_FAILURE"},
      {"VELK_STORAGE_400_SIZE_INVALID", R"(["size_invalid",42,1])", "VELK_SPEC_502_UPSTREAM_FAILURE"},
  };
  for (const Case& c : cases) {
    const Json details = client_error_json(c.details);
    const spec::VelkError error = velk_error_from_problem(c.code, "d", details);
    EXPECT_EQ(spec::error_code_str(error), c.mapped_code) << c.details;
    if (spec::error_code_str(error) == "VELK_SPEC_502_UPSTREAM_FAILURE") {
      EXPECT_EQ(error.details().at("original_details"), details) << c.details;
    }
  }
}

// The failure an OAuth refusal body stands for: "code|message|details" of
// the platform error, or "client|<display text>" of a client error.
std::string oauth_refusal_outcome(std::string_view body) {
  try {
    throw_oauth_refusal(body);
  } catch (const spec::VelkError& error) {
    return std::string(spec::error_code_str(error)) + "|" + error.message() + "|" +
           json::compact_json_text(error.details());
  } catch (const ClientError& error) {
    return std::string("client|") + error.what();
  }
  return "nothing thrown";
}

TEST(OAuthErrorReplyTest, RefusalBodiesBecomeTheirFailures) {
  constexpr std::string_view kRefused = "the authorization server refused the request";
  struct Case {
    std::string_view body;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"error":"slow_down"})",
       "VELK_AUTH_400_DEVICE_AUTHORIZATION|" + std::string(kRefused) + R"(|{"error":"slow_down"})"},
      {R"({"error":"invalid_grant","error_description":null})",
       "VELK_AUTH_401_INVALID_TOKEN|" + std::string(kRefused) + R"(|{"error":"invalid_grant"})"},
      {R"({"error":"invalid_grant","error_description":""})",
       R"(VELK_AUTH_401_INVALID_TOKEN||{"error":"invalid_grant"})"},
      {R"({"error_uri":{"deep":[1]},"error":"invalid_client","error_description":"bad client"})",
       R"(VELK_AUTH_401_UNAUTHENTICATED|bad client|{"error":"invalid_client"})"},
      {R"({"error":"invalid_request","error":"server_error"})",
       "VELK_SPEC_500_INTERNAL|" + std::string(kRefused) + R"(|{"error":"server_error"})"},
      {R"({"error":"temporarily_unavailable"})",
       "VELK_AUTH_503_VERIFY_UNAVAILABLE|" + std::string(kRefused) + R"(|{"error":"temporarily_unavailable"})"},
      {R"({"error":{"unsupported_grant_type":null}})",
       "VELK_AUTH_400_UNSUPPORTED_GRANT_TYPE|" + std::string(kRefused) + R"(|{"error":"unsupported_grant_type"})"},
      {R"(["invalid_client"])",
       "VELK_AUTH_401_UNAUTHENTICATED|" + std::string(kRefused) + R"(|{"error":"invalid_client"})"},
      {R"(["invalid_target","why"])", R"(VELK_SPEC_400_VALIDATION|why|{"error":"invalid_target"})"},
      // Not OAuth error records: read as problem documents.
      {R"({"error":"invalid_scope"})",
       R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"({"error":"Invalid_grant"})",
       R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"({"error":400})",
       R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"({"error_description":"no code"})",
       R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"([])", R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"(["invalid_client","a","b"])",
       R"(VELK_SPEC_502_UPSTREAM_FAILURE|server error: |{"original_code":"","original_details":{}})"},
      {R"({"code":"VELK_AUTH_401_TOKEN_EXPIRED","detail":"expired","details":{"k":"v"}})",
       R"(VELK_AUTH_401_TOKEN_EXPIRED|expired|{"k":"v"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(oauth_refusal_outcome(c.body), c.expected) << c.body;
}

TEST(OAuthErrorReplyTest, ABodyThatIsNotJsonIsATransportFailure) {
  const std::string outcome = oauth_refusal_outcome("<html>502 Bad Gateway</html>");
  EXPECT_EQ(outcome.rfind("client|transport unavailable (http): the auth response does not decode: ", 0), 0U)
      << outcome;
  EXPECT_NE(oauth_refusal_outcome("").find("the auth response does not decode: "), std::string::npos);
}

}  // namespace
}  // namespace velk::client
