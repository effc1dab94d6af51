// The coded error report on standard error and the exit statuses of the
// command line; and whole runs of cli_main with their streams and status.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "cli/entry.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/error_report.hpp"
#include "cli/plan_command.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

spec::VelkError report_platform_error(std::string_view code, std::string message, Json details = Json()) {
  std::optional<spec::VelkError> error = spec::parse_error_code(code, std::move(message), std::move(details));
  if (!error) throw std::invalid_argument("no such code");
  return *error;
}

std::string written_report(const CommandFailure& failure) {
  std::ostringstream out;
  write_cli_error_report(out, failure, TextStyle::plain());
  return out.str();
}

TEST(CliErrorReport, TwoLinesMembersInOrder) {
  const CommandFailure failure = CommandFailure::coded(cli_invalid_argument("kind", "<missing>", "required"));
  EXPECT_EQ(written_report(failure),
            R"({"kind":"velk_cli_error","code":"VELK_CLI_400_INVALID_ARGUMENT","status":400,)"
            R"("title":"Invalid CLI argument","message":"invalid kind \"<missing>\": required",)"
            R"("remediation":"Fix the argument and retry.","details":null})"
            "\n"
            R"(error: invalid kind "<missing>": required)"
            "\n");
  EXPECT_EQ(command_failure_exit_status(failure), 64);
}

TEST(CliErrorReport, APlatformVariantKeepsTheErrorsRowButNotItsDetails) {
  const spec::VelkError wrapped =
      report_platform_error("VELK_REGISTRY_404_CARD_NOT_FOUND", "no such card", Json{{"space", "prod"}});
  const CommandFailure failure = CommandFailure::coded(CliError(wrapped));
  const Json report = cli_error_report(failure);
  EXPECT_EQ(report.dump(), Json({{"kind", "velk_cli_error"},
                                 {"code", "VELK_REGISTRY_404_CARD_NOT_FOUND"},
                                 {"status", 404},
                                 {"title", std::string(spec::error_code_title(wrapped))},
                                 {"message", "[VELK_REGISTRY_404_CARD_NOT_FOUND] no such card"},
                                 {"remediation", std::string(spec::error_code_remediation(wrapped))},
                                 {"details", nullptr}})
                               .dump());
  EXPECT_EQ(command_failure_exit_status(failure), 66);
}

TEST(CliErrorReport, AProblemReportsItsDocumentsDetails) {
  const spec::VelkError wrapped =
      report_platform_error("VELK_AUTH_401_UNAUTHENTICATED", "token expired", Json{{"realm", "tenant"}});
  const CommandFailure failure = CommandFailure::problem(wrapped);
  EXPECT_EQ(written_report(failure),
            R"({"kind":"velk_cli_error","code":"VELK_AUTH_401_UNAUTHENTICATED","status":401,"title":")" +
                std::string(spec::error_code_title(wrapped)) + R"(","message":"token expired","remediation":")" +
                std::string(spec::error_code_remediation(wrapped)) + R"(","details":{"realm":"tenant"}})" +
                "\nerror: token expired\n");
  // A 401 Problem exits 1, where a 401 CliError exits 77.
  EXPECT_EQ(command_failure_exit_status(failure), 1);
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(wrapped))), 77);
  EXPECT_EQ(
      cli_error_report(CommandFailure::problem(report_platform_error("VELK_SPEC_400_VALIDATION", "m")))["details"],
      Json(nullptr));
}

TEST(CliErrorReport, ExitStatusesOfProblems) {
  const std::vector<std::pair<std::string_view, int>> cases = {
      {"VELK_SPEC_400_VALIDATION", 64},        {"VELK_GATEWAY_422_COST_UNBOUNDED", 65},
      {"VELK_REGISTRY_404_CARD_NOT_FOUND", 1}, {"VELK_PERMISSION_403_DENIED_RBAC", 1},
      {"VELK_SPEC_500_INTERNAL", 1},           {"VELK_REGISTRY_410_OPERATION_EXPIRED", 1},
  };
  for (const auto& [code, status] : cases) {
    EXPECT_EQ(command_failure_exit_status(CommandFailure::problem(report_platform_error(code, "m"))), status) << code;
  }
}

TEST(CliErrorReport, ExitStatusesOfCliErrors) {
  const std::vector<std::pair<std::uint16_t, int>> statuses = {
      {400, 64}, {401, 77}, {403, 77}, {404, 66}, {409, 73}, {410, 74}, {507, 74},
      {422, 65}, {502, 69}, {503, 69}, {500, 1},  {418, 1},  {429, 1},  {504, 1},
  };
  for (const auto& [status, exit] : statuses) EXPECT_EQ(cli_error_exit_status(status), exit) << status;
  // The catalogue's rows by their statuses, and platform errors by theirs.
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(CliErrorKind::NoRefreshToken, {}))), 77);
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(CliErrorKind::McpHostInstall, {"pi"}))), 73);
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(CliErrorKind::ServerReleaseUnverified, {"x"}))),
            65);
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(CliErrorKind::Io, {"x"}))), 1);
  EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(CliErrorKind::McpProxy, {"x"}))), 69);
  for (const auto& [code, exit] :
       std::vector<std::pair<std::string_view, int>>{{"VELK_REGISTRY_410_OPERATION_EXPIRED", 74},
                                                     {"VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", 74},
                                                     {"VELK_PERMISSION_403_DENIED_RBAC", 77},
                                                     {"VELK_SPEC_500_INTERNAL", 1}}) {
    EXPECT_EQ(command_failure_exit_status(CommandFailure::coded(CliError(report_platform_error(code, "m")))), exit)
        << code;
  }
}

TEST(CliErrorReport, StatusesABodyReturns) {
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {2, 2}, {64, 64}, {130, 130}, {1, 1}, {5, 1}, {255, 1}};
  for (const auto& [body, exit] : cases) EXPECT_EQ(command_exit_status(static_cast<std::uint8_t>(body)), exit) << body;
}

// One run of cli_main on a runtime of its own, with both streams captured.
struct CliRun {
  std::uint8_t status = 0;
  std::string out;
  std::string err;
};

CliRun run_cli_main(std::vector<std::string> words) {
  words.insert(words.begin(), "velk");
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* const old_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const old_err = std::cerr.rdbuf(err.rdbuf());
  runtime::Runtime runtime(1);
  CliRun run;
  try {
    run.status = runtime::block_on(runtime, cli_main(std::move(words)));
  } catch (...) {
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    throw;
  }
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(CliMain, StreamsAndStatusesOfARun) {
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", std::nullopt);
  const CliRun version = run_cli_main({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velk 0.1.1\n");
  EXPECT_EQ(version.err, "");

  const CliRun unknown = run_cli_main({"bogus"});
  EXPECT_EQ(unknown.status, 64);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "error: the subcommand 'bogus' wasn't recognized\n\nUsage: velk <COMMAND>\n\n"
            "For more information, try '--help'.\n");

  // apply loads its tree before it builds a client: a tree that does not
  // load is the card-load report, without any credential.
  const CliRun apply = run_cli_main({"apply", "no-such-cards-dir"});
  EXPECT_EQ(apply.status, 64);
  EXPECT_EQ(apply.out, "");
  EXPECT_EQ(apply.err.rfind(R"({"kind":"velk_cli_error","code":"VELK_CLI_400_CARD_LOAD",)", 0), 0U) << apply.err;
  EXPECT_NE(apply.err.find("card load failed: load failed with 1 diagnostic(s)"), std::string::npos) << apply.err;
  // A tree that does not load: the plan report on standard output first,
  // then the card-load report.
  const CliRun plan = run_cli_main({"plan", "no-such-cards-dir"});
  EXPECT_EQ(plan.status, 64);
  EXPECT_EQ(plan.out.rfind("VELK_LOADER_400_IO: ", 0), 0U) << plan.out;
  EXPECT_EQ(plan.err.rfind(R"({"kind":"velk_cli_error","code":"VELK_CLI_400_CARD_LOAD","status":400,)", 0), 0U)
      << plan.err;
  // The gateway verbs have their bodies: this one fails on its client, not
  // as a verb without a body.
  const CliRun gateway = run_cli_main({"gateway", "credential", "list", "--server", "http://127.0.0.1:9"});
  EXPECT_NE(gateway.status, 0);
  EXPECT_EQ(gateway.err.find("not available yet"), std::string::npos) << gateway.err;
  EXPECT_NE(gateway.err.find("velk_cli_error"), std::string::npos) << gateway.err;
  // A refused command line runs no command and writes no report.
  const CliRun refused = run_cli_main({"plan"});
  EXPECT_EQ(refused.status, 64);
  EXPECT_EQ(refused.err.find("velk_cli_error"), std::string::npos);
}

TEST(CliMain, APlanThatDoesNotLoadIsOneReportOfItsFailure) {
  std::ostringstream body_out;
  std::streambuf* const old_out = std::cout.rdbuf(body_out.rdbuf());
  const CommandOutcome outcome = plan_card_workspace(PlanArgs{"no-such-cards-dir", OutputFormat::Text});
  std::cout.rdbuf(old_out);
  // The body writes nothing itself: its diagnostics are part of its failure.
  EXPECT_EQ(body_out.str(), "");
  ASSERT_TRUE(std::holds_alternative<CommandFailure>(outcome));
  const CommandFailure& failure = std::get<CommandFailure>(outcome);
  ASSERT_NE(failure.coded_error(), nullptr);
  EXPECT_EQ(failure.coded_error()->code(), "VELK_CLI_400_CARD_LOAD");
  EXPECT_EQ(failure.output().rfind("VELK_LOADER_400_IO: ", 0), 0U) << failure.output();
  EXPECT_EQ(failure.output().find('\n'), failure.output().size() - 1) << failure.output();

  std::ostringstream out;
  std::ostringstream err;
  std::cout.rdbuf(out.rdbuf());
  const std::uint8_t status = report_command_failure(err, failure, TextStyle::plain());
  std::cout.rdbuf(old_out);
  EXPECT_EQ(status, 64);
  EXPECT_EQ(out.str(), failure.output());
  EXPECT_EQ(err.str(), written_report(failure));
}

}  // namespace
}  // namespace velk::cli
