// What a command ends with when its body throws something other than the
// command line's own errors: always a coded report and an exit status.

#include "cli/error/escaped_failure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "base/error/failure_report.hpp"
#include "base/failure/failure.hpp"
#include "base/json/value_depth.hpp"
#include "cli/error_report.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/failure_problem.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cli {
namespace {

// A failure of the layers below the catalogue, reported as `code`.
class ReportedFailure : public Failure {
 public:
  ReportedFailure(std::string code, std::string text) : Failure(std::move(text)), code_(std::move(code)) {}
  FailureReport report() const override { return coded_report(code_, what()); }

 private:
  std::string code_;
};

// A failure of a layer that sees the catalogue, raised as `error`.
class CarriedError : public spec::CatalogueFailure {
 public:
  explicit CarriedError(spec::VelkError error) : spec::CatalogueFailure("carried"), error_(std::move(error)) {}
  spec::VelkError to_velk_error() const override { return error_; }

 private:
  spec::VelkError error_;
};

// A failure below the catalogue with a report of its own.
class ReportOnlyFailure : public Failure {
 public:
  explicit ReportOnlyFailure(FailureReport report) : Failure("report only"), report_(std::move(report)) {}
  FailureReport report() const override { return report_; }

 private:
  FailureReport report_;
};

template <typename Thrown>
CommandFailure failure_of(Thrown thrown, bool problems_pass_through = false) {
  try {
    throw thrown;
  } catch (...) {
    return command_failure_from(std::current_exception(), problems_pass_through);
  }
}

TEST(EscapedFailure, EveryExceptionBecomesACodedReportAndAnExitStatus) {
  const struct {
    const char* name;
    CommandFailure failure;
    std::string code;
    std::string message;
    int exit_status;
  } cases[] = {
      {"a failure of the JSON layer", failure_of(json::ValueTooDeepError()), "VELK_SPEC_400_VALIDATION",
       "[VELK_SPEC_400_VALIDATION] JSON value nested deeper than 128 levels", 64},
      {"a failure whose code is no coded variant", failure_of(ReportedFailure("VELK_NO_SUCH_CODE", "lost")),
       "VELK_SPEC_500_INTERNAL", "[VELK_SPEC_500_INTERNAL] lost", 1},
      {"a standard exception", failure_of(std::runtime_error("boom")), "VELK_SPEC_500_INTERNAL",
       "[VELK_SPEC_500_INTERNAL] boom", 1},
      {"something that is no exception", failure_of(42), "VELK_SPEC_500_INTERNAL",
       "[VELK_SPEC_500_INTERNAL] unknown failure", 1},
      {"the command line's own error", failure_of(cli_invalid_argument("kind", "x", "a kind")),
       "VELK_CLI_400_INVALID_ARGUMENT", R"(invalid kind "x": a kind)", 64},
      {"a platform error", failure_of(spec::VelkError(spec::VelkErrorKind::Conflict, "taken")),
       "VELK_SPEC_409_CONFLICT", "[VELK_SPEC_409_CONFLICT] taken", 73},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.failure.coded_error(), nullptr) << c.name;
    const Json report = cli_error_report(c.failure);
    EXPECT_EQ(report.at("kind"), "velk_cli_error") << c.name;
    EXPECT_EQ(report.at("code"), c.code) << c.name;
    EXPECT_EQ(report.at("message"), c.message) << c.name;
    EXPECT_EQ(command_failure_exit_status(c.failure), c.exit_status) << c.name;
  }
}

TEST(EscapedFailure, APlatformErrorPassesThroughOnlyWhereTheVerbHandsItOn) {
  const spec::VelkError error(spec::VelkErrorKind::Conflict, "taken");
  const CommandFailure through = failure_of(error, true);
  ASSERT_NE(through.problem_error(), nullptr);
  EXPECT_EQ(*through.problem_error(), error);
  EXPECT_EQ(failure_of(error, false).coded_error()->platform_error()->text(), error.text());
}

TEST(EscapedFailure, EveryFailureIsReadFromItsReport) {
  const spec::VelkError too_large(spec::VelkStorageError(spec::StorageErrorKind::ArtifactTooLarge, {900, 500}));
  const spec::VelkError conflict(spec::VelkErrorKind::Conflict, "taken");
  const struct {
    const char* name;
    CommandFailure failure;
    spec::VelkError error;
  } cases[] = {
      {"a nested error a catalogue failure carries", failure_of(CarriedError(too_large)), too_large},
      {"a nested error a lower layer reports", failure_of(ReportOnlyFailure(spec::velk_error_report(too_large))),
       too_large},
      {"a coded error a lower layer reports", failure_of(ReportOnlyFailure(spec::velk_error_report(conflict))),
       conflict},
      {"a catalogue failure where the verb hands problems on", failure_of(CarriedError(conflict), true), conflict},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.failure.coded_error(), nullptr) << c.name;
    const spec::VelkError* platform = c.failure.coded_error()->platform_error();
    ASSERT_NE(platform, nullptr) << c.name;
    EXPECT_EQ(*platform, c.error) << c.name;
    EXPECT_EQ(cli_error_report(c.failure).at("message"), c.error.text()) << c.name;
  }
  const CommandFailure report_only =
      failure_of(ReportOnlyFailure(coded_report("VELK_STORAGE_400_ARTIFACT_TOO_LARGE", "too large", Json::object())));
  EXPECT_EQ(cli_error_report(report_only).at("message"), "[VELK_SPEC_500_INTERNAL] report only");
}

}  // namespace
}  // namespace velk::cli
