#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/error/failure_report.hpp"
#include "base/failure/read_error.hpp"
#include "base/fs/fs_error.hpp"
#include "base/id/uuid.hpp"
#include "drune/providers/provider_error.hpp"
#include "net/http/http_error.hpp"
#include "spec/error/failure_problem.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_error.hpp"

namespace velk::spec {
namespace {

TEST(FailureReportTest, EachCodeTheLowerLayersReportIsItsCatalogueEntry) {
  const struct {
    std::string_view code;
    VelkErrorKind kind;
  } cases[] = {
      {failure_code::kValidation, VelkErrorKind::Validation},
      {failure_code::kInternal, VelkErrorKind::Internal},
      {failure_code::kUpstreamFailure, VelkErrorKind::UpstreamFailure},
      {failure_code::kClientTransportDown, VelkErrorKind::ClientTransportDown},
      {failure_code::kPromptProviderAuth, VelkErrorKind::PromptProviderAuth},
      {failure_code::kPromptProviderRateLimit, VelkErrorKind::PromptProviderRateLimit},
      {failure_code::kPromptProviderUpstream, VelkErrorKind::PromptProviderUpstream},
      {failure_code::kPromptProviderTimeout, VelkErrorKind::PromptProviderTimeout},
      {failure_code::kPromptProviderMismatch, VelkErrorKind::PromptProviderMismatch},
      {failure_code::kRuntimeProviderNotRegistered, VelkErrorKind::RuntimeProviderNotRegistered},
      {failure_code::kRuntimeResponseDecode, VelkErrorKind::RuntimeResponseDecode},
  };
  for (const auto& c : cases) EXPECT_EQ(velk_error_kind_for_code(c.code), c.kind) << c.code;
}

// The problem a failure's report gives, as the boundary builds it.
VelkProblem problem_of(const Failure& failure) {
  const std::optional<VelkProblem> problem = report_to_problem(failure.report());
  if (!problem) throw std::logic_error(std::string("no catalogue entry for ") + failure.what());
  return *problem;
}

TEST(FailureReportTest, ACatalogueErrorReportsAsItsOwnProblemDocument) {
  const VelkError cases[] = {
      VelkError(VelkErrorKind::AgentTimeout, "too slow", Json{{"timeout_ms", 5}}),
      VelkError(VelkErrorKind::Validation, "bad"),
      VelkError(VelkStorageError(StorageErrorKind::EncryptionMissing)),
  };
  for (const VelkError& error : cases) EXPECT_EQ(problem_of(error), velk_error_to_problem(error)) << error.what();
}

TEST(FailureReportTest, AFailureOfALayerBelowTheCatalogueReportsItsEntry) {
  const VelkProblem read = problem_of(ReadError("expected value", TextPosition{1, 2}));
  EXPECT_EQ(read.code, "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(read.detail, "JSON conversion failed");
  EXPECT_EQ(read.details, (Json{{"source", "expected value at line 1 column 2"}}));
  EXPECT_EQ(read.status, 500);

  const VelkProblem uuid = problem_of(id::UuidParseError("invalid length"));
  EXPECT_EQ(uuid.code, "VELK_SPEC_400_VALIDATION");
  EXPECT_EQ(uuid.detail, "UUID parsing failed: invalid length");

  const VelkProblem http = problem_of(net::HttpError(net::HttpErrorKind::Connect, "connection refused"));
  EXPECT_EQ(http.code, "VELK_CLIENT_503_TRANSPORT_DOWN");
  EXPECT_EQ(http.detail, "connection refused");
}

TEST(FailureReportTest, ARemoteProblemKeepsACatalogueCodeAndOtherwiseIsAnUpstreamFailure) {
  const auto remote = [](std::string code) {
    return drune::ProviderError(drune::RemoteProblem{std::move(code), "limit reached", "wait", {}, 429});
  };
  const VelkProblem known = problem_of(remote("VELK_GATEWAY_429_LIMIT_EXCEEDED"));
  EXPECT_EQ(known.code, "VELK_GATEWAY_429_LIMIT_EXCEEDED");
  EXPECT_EQ(known.details, Json::object());

  const VelkProblem unknown = problem_of(remote("ELSEWHERE_500_BROKEN"));
  EXPECT_EQ(unknown.code, "VELK_SPEC_502_UPSTREAM_FAILURE");
  EXPECT_EQ(unknown.details, (Json{{"provider_code", "ELSEWHERE_500_BROKEN"}}));
}

TEST(FailureReportTest, AReportWithACodeTheCatalogueLacksHasNoProblem) {
  EXPECT_FALSE(report_to_problem(coded_report("VELK_NOPE_400_NOTHING", "it broke")));
  EXPECT_TRUE(report_to_problem(coded_report("VELK_STORAGE_409_ENCRYPTION_MISSING", "it broke")));
}

TEST(FailureReportTest, ACatalogueErrorIsReadBackFromItsReport) {
  const VelkError cases[] = {
      VelkError(VelkErrorKind::AgentTimeout, "too slow", Json{{"timeout_ms", 5}}),
      VelkError(VelkErrorKind::Validation, "bad"),
      VelkError(VelkStorageError(StorageErrorKind::EncryptionMissing)),
      VelkError(VelkStorageError(StorageErrorKind::ArtifactTooLarge, {900, 500})),
      VelkError(GandrelError(GandrelErrorKind::TableNotFound, {std::string("ops.events")})),
  };
  for (const VelkError& error : cases) {
    const std::optional<VelkError> read = catalogue_error_of(velk_error_report(error));
    ASSERT_TRUE(read) << error.what();
    EXPECT_EQ(*read, error) << error.what();
    EXPECT_EQ(read->text(), error.text());
  }
  // A layer below the catalogue reports a coded variant by its code.
  const std::optional<VelkError> read = catalogue_error_of(ReadError("expected value", TextPosition{1, 2}).report());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, VelkError(VelkErrorKind::Internal, "JSON conversion failed",
                             Json{{"source", "expected value at line 1 column 2"}}));
}

TEST(FailureReportTest, AReportThatNamesNoCatalogueErrorReadsAsNone) {
  const FailureReport too_large =
      velk_error_report(VelkError(VelkStorageError(StorageErrorKind::ArtifactTooLarge, {9, 5})));
  const struct {
    const char* name;
    FailureReport report;
  } cases[] = {
      {"a code the catalogue lacks", coded_report("VELK_NOPE_400_NOTHING", "it broke")},
      {"a nested code without details", coded_report("VELK_STORAGE_409_ENCRYPTION_MISSING", "it broke")},
      {"a nested code with another kind's details",
       coded_report("VELK_STORAGE_409_ENCRYPTION_MISSING", "it broke", too_large.details)},
      {"a nested code whose data does not read",
       coded_report(too_large.code, "it broke", Json{{"variant", "artifact_too_large"}, {"data", "nine"}})},
  };
  for (const auto& c : cases) EXPECT_FALSE(catalogue_error_of(c.report)) << c.name;
}

TEST(FailureReportTest, ARuleRefusalOfTheCatalogueLayerIsAValidationError) {
  const VelkError error = IdentifierError(IdentifierErrorKind::InvalidUuid7).to_velk_error();
  EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
  EXPECT_EQ(error.message(), IdentifierError(IdentifierErrorKind::InvalidUuid7).what());
}

}  // namespace
}  // namespace velk::spec
