// Command lines the parser accepts, and the typed command each one gives:
// every verb, the value conversions, defaults, repeated options and the
// global --server of `gateway`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "cli/command_line.hpp"
#include "command_line_support.hpp"
#include "spec/identity/card_ref.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

using testing::member_of;
using testing::parse_velk;
using testing::url_text;

constexpr std::string_view kUuidV7 = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr std::string_view kUuidV4 = "67e55044-10b1-426f-9247-bb680e5fe0c8";

struct ParseCase {
  std::vector<std::string> words;
  Commands expected;
};

void expect_parses(const ParseCase& c) {
  const auto outcome = parse_velk(c.words);
  const auto* command = std::get_if<Commands>(&outcome);
  ASSERT_NE(command, nullptr) << testing::joined_words(c.words) << "\n" << std::get<CommandLineStop>(outcome).output;
  EXPECT_EQ(command->index(), c.expected.index()) << testing::joined_words(c.words);
  EXPECT_EQ(command_path(*command), command_path(c.expected)) << testing::joined_words(c.words);
  EXPECT_TRUE(*command == c.expected) << testing::joined_words(c.words);
}

template <auto Member, class T>
Commands verb(T value) {
  return member_of<Member, Commands>(std::move(value));
}

id::Uuid uuid(std::string_view text) { return id::Uuid::parse(text); }

CardListArgs list_with_limit(std::int32_t limit) {
  CardListArgs list;
  list.limit = limit;
  return list;
}

class CommandLineParse : public ::testing::Test {
 protected:
  // No fallback from the environment unless a test sets one.
  velk::testing::ScopedEnv server_{"VELK_SERVER_URL", std::nullopt};
  velk::testing::ScopedEnv tenant_{"VELK_TENANT", std::nullopt};
  velk::testing::ScopedEnv eval_out_{"VELK_EVAL_OUT", std::nullopt};
};

TEST_F(CommandLineParse, CardVerbs) {
  const SelectorArgs named{"Model", "s1", "m1", std::nullopt, std::nullopt};
  const std::vector<ParseCase> cases = {
      {{"plan", "cards/"}, verb<Verb::Plan>(PlanArgs{"cards/", OutputFormat::Text})},
      {{"plan", "cards/", "--format", "json"}, verb<Verb::Plan>(PlanArgs{"cards/", OutputFormat::Json})},
      {{"plan", "--format=json", "--", "--cards"}, verb<Verb::Plan>(PlanArgs{"--cards", OutputFormat::Json})},
      {{"apply", "c.yaml", "--server", "not checked here"},
       verb<Verb::Apply>(ApplyArgs{"c.yaml", {"not checked here"}, OutputFormat::Text})},
      {{"get", "--kind", "Model", "--space", "s1", "--name", "m1"},
       verb<Verb::Get>(GetArgs{named, {}, std::nullopt, false, OutputFormat::Text})},
      // --version is the card version here; the parser checks none of the selector texts.
      {{"get", "--kind", "model", "--version", "1.0.0", "--uid", "x", "--output-dir", "out", "--metadata-only"},
       verb<Verb::Get>(
           GetArgs{{"model", std::nullopt, std::nullopt, "1.0.0", "x"}, {}, "out", true, OutputFormat::Text})},
      {{"latest", "--kind", "Model", "--space", "s1", "--name", "m1", "--format", "json"},
       verb<Verb::Latest>(LatestArgs{"Model", "s1", "m1", {}, OutputFormat::Json})},
      {{"list"}, verb<Verb::List>(CardListArgs{})},
      // Limits below 1 are the body's to refuse; +5 and -5 are integers.
      {{"list", "--limit", "-5", "--status", "ACTIVE", "--include-prerelease", "--version-range", ">=1.0.0", "--filter",
        "labels.team = 'a'", "--cursor", "c1", "--kind", "model"},
       verb<Verb::List>(CardListArgs{"model",
                                     std::nullopt,
                                     std::nullopt,
                                     ">=1.0.0",
                                     "ACTIVE",
                                     "labels.team = 'a'",
                                     true,
                                     -5,
                                     "c1",
                                     {},
                                     OutputFormat::Text})},
      {{"list", "--limit", "+2147483647"}, verb<Verb::List>(list_with_limit(2147483647))},
      {{"list", "--limit=-2147483648"}, verb<Verb::List>(list_with_limit(-2147483647 - 1))},
      {{"load"}, verb<Verb::Load>(LoadArgs{})},
      {{"load", "--uid", "u", "--kind", "Model", "--path", "artifacts", "--server", "https://s.example"},
       verb<Verb::Load>(LoadArgs{{"Model", std::nullopt, std::nullopt, std::nullopt, "u"},
                                 "artifacts",
                                 {"https://s.example"},
                                 OutputFormat::Text})},
      {{"delete", "--kind", "Model", "--space", "s1", "--name", "m1", "--format", "json"},
       verb<Verb::Delete>(DeleteArgs{named, {}, OutputFormat::Json})},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, AuthVerbs) {
  const std::string server = "https://auth.example/base/";
  const std::vector<ParseCase> cases = {
      {{"auth", "access-token"}, verb<Verb::Auth>(member_of<AuthVerb::AccessToken, AuthCommand>(AccessTokenArgs{}))},
      {{"auth", "access-token", "--server", "no url"},
       verb<Verb::Auth>(member_of<AuthVerb::AccessToken, AuthCommand>(AccessTokenArgs{"no url"}))},
      {{"auth", "issue-key", "--kind", "Service", "--name", "api", "--version", "1.0.0", "--space", "prod", "--server",
        server},
       verb<Verb::Auth>(member_of<AuthVerb::IssueKey, AuthCommand>(
           IssueKeyArgs{"Service", "api", "1.0.0", "prod", std::nullopt, std::nullopt, url_text(server)}))},
      {{"auth", "issue-key", "--kind", "Service", "--name", "api", "--version", "1.0.0", "--space", "prod", "--label",
        "ci", "--expires-in-seconds", "4294967295", "--server", server},
       verb<Verb::Auth>(member_of<AuthVerb::IssueKey, AuthCommand>(
           IssueKeyArgs{"Service", "api", "1.0.0", "prod", "ci", 4294967295U, url_text(server)}))},
      {{"auth", "login", "--server", server, "--tenant", "acme-01"},
       verb<Verb::Auth>(member_of<AuthVerb::Login, AuthCommand>(LoginArgs{url_text(server), "acme-01", false}))},
      {{"auth", "login", "--server", server, "--tenant", std::string(63, 'a'), "--no-browser"},
       verb<Verb::Auth>(
           member_of<AuthVerb::Login, AuthCommand>(LoginArgs{url_text(server), std::string(63, 'a'), true}))},
      // logout takes any tenant text.
      {{"auth", "logout", "--server", server, "--tenant", "Acme"},
       verb<Verb::Auth>(member_of<AuthVerb::Logout, AuthCommand>(LogoutArgs{url_text(server), "Acme"}))},
      {{"auth", "logout", "--server", server},
       verb<Verb::Auth>(member_of<AuthVerb::Logout, AuthCommand>(LogoutArgs{url_text(server), std::nullopt}))},
      {{"auth", "status"}, verb<Verb::Auth>(member_of<AuthVerb::Status, AuthCommand>(NoArgs{}))},
      {{"auth", "refresh", "--server", server},
       verb<Verb::Auth>(member_of<AuthVerb::Refresh, AuthCommand>(RefreshArgs{url_text(server)}))},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, TrustedIssuerAndWorkloadBindingVerbs) {
  const std::string server = "http://127.0.0.1:8080";
  auto trusted = [](TrustedIssuerCommand command) {
    return verb<Verb::Auth>(member_of<AuthVerb::TrustedIssuer, AuthCommand>(std::move(command)));
  };
  auto binding = [](WorkloadBindingCommand command) {
    return verb<Verb::Auth>(member_of<AuthVerb::WorkloadBinding, AuthCommand>(std::move(command)));
  };
  const std::vector<std::string> add_required = {"auth",
                                                 "trusted-issuer",
                                                 "add",
                                                 "--issuer",
                                                 "https://issuer.example",
                                                 "--expected-audience",
                                                 "aud",
                                                 "--client-id",
                                                 "cid",
                                                 "--client-auth",
                                                 "SecretBasic",
                                                 "--claim-subject",
                                                 "sub",
                                                 "--principal-kind",
                                                 "Workload",
                                                 "--server",
                                                 server};
  std::vector<std::string> add_all = add_required;
  for (const char* word : {"--default-role", "a", "--default-role", "b,c", "--group-role", "g=r1", "--group-role",
                           "g=r2", "--jwks-ttl-secs", "+30", "--client-secret-file", "secret.txt", "--claim-email",
                           "email", "--claim-groups", "groups"}) {
    add_all.emplace_back(word);
  }
  const TrustedIssuerAddArgs add{"https://issuer.example",
                                 "aud",
                                 "cid",
                                 "SecretBasic",
                                 std::nullopt,
                                 "sub",
                                 std::nullopt,
                                 std::nullopt,
                                 {},
                                 {},
                                 "Workload",
                                 std::nullopt,
                                 url_text(server)};
  TrustedIssuerAddArgs add_with_all = add;
  add_with_all.default_roles = {"a", "b,c"};
  add_with_all.group_roles = {"g=r1", "g=r2"};
  add_with_all.jwks_ttl_secs = 30;
  add_with_all.client_secret_file = "secret.txt";
  add_with_all.claim_email = "email";
  add_with_all.claim_groups = "groups";
  const std::vector<ParseCase> cases = {
      {add_required, trusted(member_of<TrustedIssuerVerb::Add, TrustedIssuerCommand>(add))},
      {add_all, trusted(member_of<TrustedIssuerVerb::Add, TrustedIssuerCommand>(add_with_all))},
      {{"auth", "trusted-issuer", "list", "--server", server},
       trusted(member_of<TrustedIssuerVerb::List, TrustedIssuerCommand>(TrustedIssuerListArgs{url_text(server)}))},
      {{"auth", "trusted-issuer", "rm", "--issuer", "i", "--server", server},
       trusted(
           member_of<TrustedIssuerVerb::Rm, TrustedIssuerCommand>(TrustedIssuerRmArgs{"i", false, url_text(server)}))},
      {{"auth", "trusted-issuer", "rm", "--issuer", "i", "--cascade", "--server", server},
       trusted(
           member_of<TrustedIssuerVerb::Rm, TrustedIssuerCommand>(TrustedIssuerRmArgs{"i", true, url_text(server)}))},
      {{"auth", "workload-binding", "add", "--issuer", "i", "--subject", "s", "--card", "not a ref", "--server",
        server},
       binding(member_of<WorkloadBindingVerb::Add, WorkloadBindingCommand>(
           WorkloadBindingAddArgs{"i", "s", std::nullopt, "not a ref", url_text(server)}))},
      {{"auth", "workload-binding", "list", "--server", server},
       binding(member_of<WorkloadBindingVerb::List, WorkloadBindingCommand>(
           WorkloadBindingListArgs{std::nullopt, std::nullopt, url_text(server)}))},
      {{"auth", "workload-binding", "rm", "--issuer", "i", "--subject", "s", "--server", server},
       binding(member_of<WorkloadBindingVerb::Rm, WorkloadBindingCommand>(
           WorkloadBindingRmArgs{"i", "s", url_text(server)}))},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, PlatformPrincipalAndOperatorConnectionVerbs) {
  const std::string server = "https://admin.example";
  const PlatformEndpoint platform{url_text(server)};
  const TenantEndpoint tenant{url_text(server)};
  auto platform_credential = [](PlatformCredentialCommand command) {
    return verb<Verb::Platform>(member_of<PlatformVerb::Credential, PlatformCommand>(std::move(command)));
  };
  auto tenants = [](TenantCommand command) {
    return verb<Verb::Platform>(member_of<PlatformVerb::Tenant, PlatformCommand>(std::move(command)));
  };
  auto principal_credential = [](PrincipalCredentialCommand command) {
    return verb<Verb::Principal>(member_of<PrincipalVerb::Credential, PrincipalCommand>(std::move(command)));
  };
  auto role = [](PrincipalRoleCommand command) {
    return verb<Verb::Principal>(member_of<PrincipalVerb::Role, PrincipalCommand>(std::move(command)));
  };
  const std::vector<ParseCase> cases = {
      // Principal texts reach the bodies as typed.
      {{"platform", "credential", "issue", "--principal", "anything", "--expires-in-days", "0", "--server", server},
       platform_credential(member_of<PlatformCredentialVerb::Issue, PlatformCredentialCommand>(
           PlatformCredentialIssueArgs{"anything", 0U, platform}))},
      {{"platform", "credential", "list", "--principal", "p", "--server", server},
       platform_credential(member_of<PlatformCredentialVerb::List, PlatformCredentialCommand>(
           PlatformCredentialListArgs{"p", platform}))},
      // Any UUID version, in any of the four text forms.
      {{"platform", "credential", "revoke", "--principal", "p", "--credential-id", "67E5504410B1426F9247BB680E5FE0C8",
        "--server", server},
       platform_credential(member_of<PlatformCredentialVerb::Revoke, PlatformCredentialCommand>(
           PlatformCredentialRevokeArgs{"p", uuid(kUuidV4), platform}))},
      {{"platform", "tenant", "create", "--slug", "Not Checked", "--display-name", "Acme", "--server", server},
       tenants(member_of<TenantVerb::Create, TenantCommand>(TenantCreateArgs{"Not Checked", "Acme", platform}))},
      {{"platform", "tenant", "list", "--server", server},
       tenants(member_of<TenantVerb::List, TenantCommand>(TenantListArgs{platform}))},
      {{"platform", "tenant", "inspect", "--tenant", "t", "--server", server},
       tenants(member_of<TenantVerb::Inspect, TenantCommand>(TenantArgs{"t", platform}))},
      {{"platform", "tenant", "suspend", "--tenant", "t", "--server", server},
       tenants(member_of<TenantVerb::Suspend, TenantCommand>(TenantArgs{"t", platform}))},
      {{"platform", "tenant", "resume", "--tenant", "t", "--server", server},
       tenants(member_of<TenantVerb::Resume, TenantCommand>(TenantArgs{"t", platform}))},
      {{"platform", "tenant", "recover-admin", "--tenant", "t", "--server", server},
       tenants(member_of<TenantVerb::RecoverAdmin, TenantCommand>(TenantArgs{"t", platform}))},
      {{"principal", "revoke", "--kind", "service", "--reason", "left", "--server", server, "p-1"},
       verb<Verb::Principal>(member_of<PrincipalVerb::Revoke, PrincipalCommand>(
           PrincipalRevokeArgs{"p-1", PrincipalKind::Service, "left", url_text(server)}))},
      {{"principal", "credential", "create-principal", "--name", "bot", "--role", "reader", "--role", "writer",
        "--server", server},
       principal_credential(member_of<PrincipalCredentialVerb::CreatePrincipal, PrincipalCredentialCommand>(
           PrincipalCreateArgs{"bot", {"reader", "writer"}, std::nullopt, tenant}))},
      {{"principal", "credential", "create-principal", "--name", "bot", "--description", "d", "--server", server},
       principal_credential(member_of<PrincipalCredentialVerb::CreatePrincipal, PrincipalCredentialCommand>(
           PrincipalCreateArgs{"bot", {}, "d", tenant}))},
      {{"principal", "credential", "issue", "--principal", "p", "--server", server},
       principal_credential(
           member_of<PrincipalCredentialVerb::Issue, PrincipalCredentialCommand>(PrincipalArgs{"p", tenant}))},
      {{"principal", "credential", "list", "--principal", "p", "--server", server},
       principal_credential(
           member_of<PrincipalCredentialVerb::List, PrincipalCredentialCommand>(PrincipalArgs{"p", tenant}))},
      {{"principal", "credential", "revoke", "--principal", "p", "--credential-id", "{" + std::string(kUuidV4) + "}",
        "--server", server},
       principal_credential(member_of<PrincipalCredentialVerb::Revoke, PrincipalCredentialCommand>(
           RevokeCredentialArgs{"p", uuid(kUuidV4), tenant}))},
      {{"principal", "list", "--kind", "agent", "--limit", "500", "--server", server},
       verb<Verb::Principal>(member_of<PrincipalVerb::List, PrincipalCommand>(
           PrincipalListArgs{PrincipalKind::Agent, std::nullopt, std::nullopt, 500U, std::nullopt, tenant}))},
      {{"principal", "list", "--email", "e", "--name", "n", "--after", "a", "--limit", "0", "--server", server},
       verb<Verb::Principal>(member_of<PrincipalVerb::List, PrincipalCommand>(
           PrincipalListArgs{std::nullopt, "e", "n", 0U, "a", tenant}))},
      {{"principal", "role", "list", "--principal", "p", "--server", server},
       role(member_of<PrincipalRoleVerb::List, PrincipalRoleCommand>(PrincipalArgs{"p", tenant}))},
      {{"principal", "role", "grant", "--principal", "p", "--role", "editor", "--server", server},
       role(member_of<PrincipalRoleVerb::Grant, PrincipalRoleCommand>(RoleArgs{"p", "editor", tenant}))},
      {{"principal", "role", "revoke", "--principal", "p", "--role", "editor", "--server", server},
       role(member_of<PrincipalRoleVerb::Revoke, PrincipalRoleCommand>(RoleArgs{"p", "editor", tenant}))},
      {{"operator-connection", "create", "--body-file", "-", "--server", server},
       verb<Verb::OperatorConnection>(
           member_of<OperatorConnectionVerb::Create, OperatorConnectionCommand>(BodyArgs{"-", tenant}))},
      {{"operator-connection", "list", "--server", server},
       verb<Verb::OperatorConnection>(member_of<OperatorConnectionVerb::List, OperatorConnectionCommand>(tenant))},
      {{"operator-connection", "get", "--connection-id", "urn:uuid:" + std::string(kUuidV7), "--server", server},
       verb<Verb::OperatorConnection>(
           member_of<OperatorConnectionVerb::Get, OperatorConnectionCommand>(IdArgs{uuid(kUuidV7), tenant}))},
      {{"operator-connection", "update", "--connection-id", std::string(kUuidV7), "--body-file", "-", "--server",
        server},
       verb<Verb::OperatorConnection>(member_of<OperatorConnectionVerb::Update, OperatorConnectionCommand>(
           UpdateArgs{uuid(kUuidV7), BodyArgs{"-", tenant}}))},
      {{"operator-connection", "disable", "--connection-id", "01890A5DAC96774BBCCEB302099A8057", "--server", server},
       verb<Verb::OperatorConnection>(
           member_of<OperatorConnectionVerb::Disable, OperatorConnectionCommand>(IdArgs{uuid(kUuidV7), tenant}))},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, EvalQueryGatewayServerAndMcpVerbs) {
  auto gateway = [](std::optional<std::string> server, GatewayResource resource) {
    return verb<Verb::Gateway>(GatewayCommand{std::move(server), std::move(resource)});
  };
  auto credential = [](GatewayCredentialCommand command) {
    return member_of<GatewayResourceKind::Credential, GatewayResource>(std::move(command));
  };
  auto deployment = [](GatewayDeploymentCommand command) {
    return member_of<GatewayResourceKind::Deployment, GatewayResource>(std::move(command));
  };
  const GatewayResource credential_list =
      credential(member_of<GatewayCredentialVerb::List, GatewayCredentialCommand>(NoArgs{}));
  const spec::CardRef subject = spec::parse_card_ref("prod/Agent/support@1.2.0");
  const std::vector<ParseCase> cases = {
      {{"eval", "run", "--eval", "v.yaml", "--records", "r.jsonl", "--subject", "prod/Agent/support@1.2.0"},
       verb<Verb::Eval>(member_of<EvalVerb::Run, EvalCommand>(
           EvalRunArgs{"v.yaml", "r.jsonl", subject, false, std::nullopt, std::nullopt, false}))},
      {{"eval", "run", "--eval", "v.yaml", "--records", "r.jsonl", "--subject", "prod/Agent/support@1.2.0",
        "--judge-mock", "--fail-on-gate", "--baseline", "b.json", "--out", "out"},
       verb<Verb::Eval>(member_of<EvalVerb::Run, EvalCommand>(
           EvalRunArgs{"v.yaml", "r.jsonl", subject, true, "b.json", "out", true}))},
      {{"query", "--sql", "SELECT 1"},
       verb<Verb::Query>(QueryCommand{std::nullopt, "SELECT 1", std::nullopt, QueryOutputFormat::Jsonl})},
      {{"query", "--file", "q.sql", "--format", "arrow", "--server", "anything"},
       verb<Verb::Query>(QueryCommand{"anything", std::nullopt, "q.sql", QueryOutputFormat::Arrow})},
      // The global --server before or after the resource and verb.
      {{"gateway", "credential", "list"}, gateway(std::nullopt, credential_list)},
      {{"gateway", "--server", "no url", "credential", "list"}, gateway("no url", credential_list)},
      {{"gateway", "credential", "list", "--server", "no url"}, gateway("no url", credential_list)},
      {{"gateway", "credential", "--server=s", "list"}, gateway("s", credential_list)},
      {{"gateway", "credential", "put", "--file", "-"},
       gateway(std::nullopt,
               credential(member_of<GatewayCredentialVerb::Put, GatewayCredentialCommand>(DocumentArg{"-"})))},
      {{"gateway", "credential", "get", "abc"},
       gateway(std::nullopt,
               credential(member_of<GatewayCredentialVerb::Get, GatewayCredentialCommand>(CredentialNameArg{"abc"})))},
      {{"gateway", "credential", "revoke", "a_b-9"},
       gateway(std::nullopt, credential(member_of<GatewayCredentialVerb::Revoke, GatewayCredentialCommand>(
                                 CredentialNameArg{"a_b-9"})))},
      {{"gateway", "credential", "delete", std::string(64, 'z')},
       gateway(std::nullopt, credential(member_of<GatewayCredentialVerb::Delete, GatewayCredentialCommand>(
                                 CredentialNameArg{std::string(64, 'z')})))},
      {{"gateway", "deployment", "put", "--file", "d.json"},
       gateway(std::nullopt,
               deployment(member_of<GatewayDeploymentVerb::Put, GatewayDeploymentCommand>(DocumentArg{"d.json"})))},
      {{"gateway", "deployment", "get", "chat"},
       gateway(std::nullopt,
               deployment(member_of<GatewayDeploymentVerb::Get, GatewayDeploymentCommand>(DeploymentNameArg{"chat"})))},
      {{"gateway", "deployment", "list"},
       gateway(std::nullopt, deployment(member_of<GatewayDeploymentVerb::List, GatewayDeploymentCommand>(NoArgs{})))},
      {{"gateway", "deployment", "delete", "chat"},
       gateway(std::nullopt, deployment(member_of<GatewayDeploymentVerb::Delete, GatewayDeploymentCommand>(
                                 DeploymentNameArg{"chat"})))},
      {{"gateway", "fallback-policy", "delete"},
       gateway(std::nullopt, member_of<GatewayResourceKind::FallbackPolicy, GatewayResource>(
                                 member_of<GatewayPolicyVerb::Delete, GatewayPolicyCommand>(NoArgs{})))},
      {{"gateway", "governance-policy", "get"},
       gateway(std::nullopt, member_of<GatewayResourceKind::GovernancePolicy, GatewayResource>(
                                 member_of<GatewayPolicyVerb::Get, GatewayPolicyCommand>(NoArgs{})))},
      {{"gateway", "capture-policy", "put", "--file", "p.json"},
       gateway(std::nullopt,
               member_of<GatewayResourceKind::CapturePolicy, GatewayResource>(
                   member_of<GatewayCapturePolicyVerb::Put, GatewayCapturePolicyCommand>(DocumentArg{"p.json"})))},
      {{"server", "install"}, verb<Verb::Server>(member_of<ServerVerb::Install, ServerCommand>(NoArgs{}))},
      {{"server", "dev", "--tenant", "0team", "--host", "pi"},
       verb<Verb::Server>(member_of<ServerVerb::Dev, ServerCommand>(DevArgs{"0team", {McpHostKind::Pi}}))},
      {{"server", "dev", "--tenant", "a"},
       verb<Verb::Server>(member_of<ServerVerb::Dev, ServerCommand>(DevArgs{"a", {}}))},
      {{"mcp", "install"}, verb<Verb::Mcp>(member_of<McpVerb::Install, McpCommand>(InstallArgs{}))},
      {{"mcp", "install", "--host", "vscode", "--host", "cursor", "--host", "vscode", "--server", "s"},
       verb<Verb::Mcp>(member_of<McpVerb::Install, McpCommand>(
           InstallArgs{{McpHostKind::Vscode, McpHostKind::Cursor, McpHostKind::Vscode}, "s"}))},
      {{"mcp", "install", "--host", "codex", "--host", "claude-code", "--host", "copilot-cli", "--host", "hermes"},
       verb<Verb::Mcp>(member_of<McpVerb::Install, McpCommand>(
           InstallArgs{{McpHostKind::Codex, McpHostKind::ClaudeCode, McpHostKind::CopilotCli, McpHostKind::Hermes},
                       std::nullopt}))},
      {{"mcp", "proxy", "--server", "not a url"},
       verb<Verb::Mcp>(member_of<McpVerb::Proxy, McpCommand>(ProxyArgs{"not a url"}))},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, EnvironmentFallbacksYieldToTheCommandLine) {
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", "https://env.example");
  const velk::testing::ScopedEnv tenant("VELK_TENANT", "acme");
  const velk::testing::ScopedEnv eval_out("VELK_EVAL_OUT", "env-out");
  const spec::CardRef subject = spec::parse_card_ref("prod/Agent/support@1.2.0");
  const std::vector<ParseCase> cases = {
      {{"apply", "c"}, verb<Verb::Apply>(ApplyArgs{"c", {"https://env.example"}, OutputFormat::Text})},
      {{"apply", "c", "--server", "https://cli.example"},
       verb<Verb::Apply>(ApplyArgs{"c", {"https://cli.example"}, OutputFormat::Text})},
      {{"auth", "login"},
       verb<Verb::Auth>(
           member_of<AuthVerb::Login, AuthCommand>(LoginArgs{url_text("https://env.example"), "acme", false}))},
      {{"auth", "login", "--tenant", "other"},
       verb<Verb::Auth>(
           member_of<AuthVerb::Login, AuthCommand>(LoginArgs{url_text("https://env.example"), "other", false}))},
      {{"auth", "logout"},
       verb<Verb::Auth>(member_of<AuthVerb::Logout, AuthCommand>(LogoutArgs{url_text("https://env.example"), "acme"}))},
      {{"platform", "tenant", "inspect", "--tenant", "t"},
       verb<Verb::Platform>(member_of<PlatformVerb::Tenant, PlatformCommand>(
           member_of<TenantVerb::Inspect, TenantCommand>(TenantArgs{"t", {url_text("https://env.example")}})))},
      {{"gateway", "deployment", "list"},
       verb<Verb::Gateway>(GatewayCommand{
           "https://env.example", member_of<GatewayResourceKind::Deployment, GatewayResource>(
                                      member_of<GatewayDeploymentVerb::List, GatewayDeploymentCommand>(NoArgs{}))})},
      {{"query", "--sql", "SELECT 1"},
       verb<Verb::Query>(QueryCommand{"https://env.example", "SELECT 1", std::nullopt, QueryOutputFormat::Jsonl})},
      {{"eval", "run", "--eval", "v", "--records", "r", "--subject", "prod/Agent/support@1.2.0"},
       verb<Verb::Eval>(member_of<EvalVerb::Run, EvalCommand>(
           EvalRunArgs{"v", "r", subject, false, std::nullopt, "env-out", false}))},
      {{"eval", "run", "--eval", "v", "--records", "r", "--subject", "prod/Agent/support@1.2.0", "--out", "cli-out"},
       verb<Verb::Eval>(member_of<EvalVerb::Run, EvalCommand>(
           EvalRunArgs{"v", "r", subject, false, std::nullopt, "cli-out", false}))},
      // mcp has no environment fallback.
      {{"mcp", "proxy"}, verb<Verb::Mcp>(member_of<McpVerb::Proxy, McpCommand>(ProxyArgs{}))},
  };
  for (const ParseCase& c : cases) expect_parses(c);
}

TEST_F(CommandLineParse, AnEmptyEnvironmentVariableCountsAsUnset) {
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", "");
  const velk::testing::ScopedEnv tenant("VELK_TENANT", "");
  expect_parses({{"auth", "logout", "--server", "https://s.example"},
                 verb<Verb::Auth>(member_of<AuthVerb::Logout, AuthCommand>(
                     LogoutArgs{url_text("https://s.example"), std::nullopt}))});
  expect_parses({{"apply", "c"}, verb<Verb::Apply>(ApplyArgs{"c", {}, OutputFormat::Text})});
  // And an empty VELK_SERVER_URL is no value of gateway's --server: the help is shown.
  const CommandLineStop stop = testing::stop_of({"gateway"});
  EXPECT_EQ(testing::first_line_of(stop.output), "Administer tenant gateway credentials, deployments, and policies");
  EXPECT_EQ(stop.exit_status, 64);
}

TEST_F(CommandLineParse, ParsedUrlsKeepTheirParts) {
  const auto outcome = parse_velk({"auth", "refresh", "--server", "https://Auth.Example:8443/base/"});
  const auto& auth = std::get<AuthCommand>(std::get<Commands>(outcome));
  const RefreshArgs& refresh = std::get<RefreshArgs>(auth);
  EXPECT_EQ(refresh.server.text, "https://Auth.Example:8443/base/");
  EXPECT_EQ(refresh.server.parsed.scheme, "https");
  ASSERT_TRUE(refresh.server.parsed.host.has_value());
  EXPECT_EQ(refresh.server.parsed.host->serialize(), "auth.example");
  EXPECT_EQ(refresh.server.parsed.port, 8443);
  EXPECT_EQ(refresh.server.parsed.path, "/base/");
}

TEST_F(CommandLineParse, CommandPathsNameTheSubcommands) {
  EXPECT_EQ(command_path(verb<Verb::Plan>(PlanArgs{})), "plan");
  EXPECT_EQ(command_path(verb<Verb::Auth>(member_of<AuthVerb::Status, AuthCommand>(NoArgs{}))), "auth status");
  EXPECT_EQ(command_path(verb<Verb::Auth>(member_of<AuthVerb::WorkloadBinding, AuthCommand>(
                member_of<WorkloadBindingVerb::Rm, WorkloadBindingCommand>(WorkloadBindingRmArgs{})))),
            "auth workload-binding rm");
  EXPECT_EQ(command_path(verb<Verb::Gateway>(GatewayCommand{
                std::nullopt, member_of<GatewayResourceKind::GovernancePolicy, GatewayResource>(
                                  member_of<GatewayPolicyVerb::Delete, GatewayPolicyCommand>(NoArgs{}))})),
            "gateway governance-policy delete");
  EXPECT_EQ(command_path(verb<Verb::Platform>(member_of<PlatformVerb::Tenant, PlatformCommand>(
                member_of<TenantVerb::RecoverAdmin, TenantCommand>(TenantArgs{})))),
            "platform tenant recover-admin");
}

}  // namespace
}  // namespace velk::cli
