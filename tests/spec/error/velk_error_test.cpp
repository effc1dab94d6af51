#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "spec/error/velk_error.hpp"
#include "spec/error/velk_error_catalogue.hpp"

namespace velk::spec {
namespace {

TEST(VelkErrorText, IsTheBracketedCodeAndTheMessageAsHeld) {
  const struct {
    VelkError error;
    std::string_view text;
  } cases[] = {
      {VelkError(VelkErrorKind::Validation, "name is required"), "[VELK_SPEC_400_VALIDATION] name is required"},
      {VelkError(VelkErrorKind::Internal, ""), "[VELK_SPEC_500_INTERNAL] "},
      {VelkError(VelkErrorKind::LoaderIo, "  spaced\nlines  ", Json{{"path", "a"}}),
       "[VELK_LOADER_400_IO]   spaced\nlines  "},
      {VelkError(VelkStorageError(StorageErrorKind::UploadNotFound)), "upload not found"},
      {VelkError(GandrelError(GandrelErrorKind::QueryForbidden)), "query forbidden"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.error.what(), std::string(c.text).c_str());
  }
}

TEST(VelkErrorText, DetailsNeverChangeTheEntryOrText) {
  const VelkError plain(VelkErrorKind::PayloadTooLarge, "too big");
  const Json details_cases[] = {Json(),       Json::object(), Json{{"limit", 10}}, Json::array({1, 2}),
                                Json("text"), Json(3.5)};
  for (const Json& details : details_cases) {
    const VelkError error(VelkErrorKind::PayloadTooLarge, "too big", details);
    EXPECT_EQ(error.text(), plain.text());
    EXPECT_EQ(error_code_str(error), error_code_str(plain));
    EXPECT_EQ(error_code_title(error), error_code_title(plain));
    EXPECT_EQ(error_code_http_status(error), error_code_http_status(plain));
    EXPECT_EQ(error_code_remediation(error), error_code_remediation(plain));
    EXPECT_EQ(error.details(), details);
  }
}

TEST(VelkErrorNested, AnswersEveryLookupWithTheNestedEntry) {
  const VelkError storage(VelkStorageError(StorageErrorKind::ArtifactTooLarge, {900, 500}));
  EXPECT_EQ(storage.kind(), VelkErrorKind::Storage);
  EXPECT_FALSE(storage.is_coded());
  EXPECT_EQ(error_code_str(storage), "VELK_STORAGE_400_ARTIFACT_TOO_LARGE");
  EXPECT_EQ(error_code_title(storage), "Artifact size exceeds backend capacity");
  EXPECT_EQ(error_code_http_status(storage), 400);
  EXPECT_EQ(error_code_remediation(storage),
            "Split the artifact into multiple cards or use a backend with higher per-object limits.");
  EXPECT_EQ(storage.text(), "artifact size 900 exceeds backend limit 500");
  ASSERT_NE(storage.storage_error(), nullptr);
  EXPECT_EQ(storage.gandrel_error(), nullptr);
  EXPECT_EQ(storage.message(), "");

  const VelkError zorv(GandrelError(GandrelErrorKind::TableNotFound, {"events"}));
  EXPECT_EQ(zorv.kind(), VelkErrorKind::Zorv);
  EXPECT_EQ(error_code_str(zorv), "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND");
  EXPECT_EQ(error_code_title(zorv), "Gandrel table not found");
  EXPECT_EQ(error_code_http_status(zorv), 404);
  EXPECT_EQ(error_code_remediation(zorv), "Create the table via the catalog API before writing or querying.");
  EXPECT_EQ(zorv.text(), "gandrel table not found: events");
  ASSERT_NE(zorv.gandrel_error(), nullptr);
}

TEST(VelkErrorConstruction, NestedVariantsNeedTheirNestedErrors) {
  EXPECT_THROW(VelkError(VelkErrorKind::Storage, "m"), std::invalid_argument);
  EXPECT_THROW(VelkError(VelkErrorKind::Zorv, "m", Json::object()), std::invalid_argument);
  const VelkError made(VelkErrorKind::ToolNameTaken, "taken", Json{{"tool", "t"}});
  EXPECT_EQ(made, VelkError(VelkErrorKind::ToolNameTaken, "taken", Json{{"tool", "t"}}));
  EXPECT_NE(made, VelkError(VelkErrorKind::ToolNameTaken, "taken", Json{{"tool", "u"}}));
  EXPECT_TRUE(made.details().is_object());
  EXPECT_TRUE(VelkError(VelkErrorKind::ToolNameTaken, "taken").details().is_null());
}

TEST(VelkErrorConstruction, IsThrownAndCaughtAsAStandardException) {
  try {
    throw VelkError(VelkErrorKind::AgentTimeout, "run took 31s", Json{{"timeout_ms", 30000}});
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "[VELK_AGENT_504_TIMEOUT] run took 31s");
    const auto* error = dynamic_cast<const VelkError*>(&caught);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->details()["timeout_ms"], 30000);
  }
}

TEST(VelkErrorJson, IsTaggedByKindWithNestedMembersBesideTheTag) {
  const struct {
    VelkError error;
    std::string_view json;
  } cases[] = {
      {VelkError(VelkErrorKind::LoaderIo, "m", Json{{"path", "a.yaml"}}),
       R"({"kind":"loader_io","message":"m","details":{"path":"a.yaml"}})"},
      {VelkError(VelkErrorKind::ZorvTaskDagInvalid, "cycle"),
       R"({"kind":"zorv_task_dag_invalid","message":"cycle","details":null})"},
      {VelkError(VelkErrorKind::ClientFlushTimeout, "", Json::array()),
       R"({"kind":"client_flush_timeout","message":"","details":[]})"},
      {VelkError(VelkStorageError(StorageErrorKind::PreconditionFailed)),
       R"({"kind":"storage","variant":"precondition_failed"})"},
      {VelkError(VelkStorageError(StorageErrorKind::SizeInvalid, {7})),
       R"({"kind":"storage","variant":"size_invalid","data":7})"},
      {VelkError(GandrelError(GandrelErrorKind::IngestBusy, {"spans"})),
       R"({"kind":"zorv","variant":"ingest_busy","data":{"table":"spans"}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velk_error_to_json(c.error).dump(), c.json);
  }
}

TEST(ParseErrorCode, RoundTripsEveryCodedVariant) {
  std::size_t parsed = 0;
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    if (entry.code.empty()) continue;
    const Json details{{"n", parsed}};
    const std::optional<VelkError> error = parse_error_code(entry.code, "msg", details);
    ASSERT_TRUE(error.has_value()) << entry.code;
    EXPECT_EQ(error->kind(), entry.kind);
    EXPECT_EQ(error->message(), "msg");
    EXPECT_EQ(error->details(), details);
    EXPECT_EQ(error_code_str(*error), entry.code);
    ++parsed;
  }
  EXPECT_EQ(parsed, 227u);
}

TEST(ParseErrorCode, NeverParsesNestedCodes) {
  const std::vector<std::string> codes = all_error_codes();
  std::size_t refused = 0;
  for (const std::string& code : codes) {
    if (parse_error_code(code, "m", Json())) continue;
    EXPECT_TRUE(code.starts_with("VELK_STORAGE_") || code.starts_with("VELK_ZORV_")) << code;
    ++refused;
  }
  EXPECT_EQ(refused, 87u);
}

TEST(ParseErrorCode, MatchesOnlyTheExactText) {
  const std::pair<std::string_view, std::optional<VelkErrorKind>> cases[] = {
      {"VELK_SPEC_400_VALIDATION", VelkErrorKind::Validation},
      {"velk_spec_400_validation", std::nullopt},
      {" VELK_SPEC_400_VALIDATION", std::nullopt},
      {"VELK_SPEC_400_VALIDATION ", std::nullopt},
      {"VELK_SPEC_400_VALIDATIO", std::nullopt},
      {"VELK_ZORV_400_TASK_DAG_INVALID", VelkErrorKind::ZorvTaskDagInvalid},
      {"VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", std::nullopt},
      {"VELK_STORAGE_404_OBJECT_NOT_FOUND", std::nullopt},
      {"VELK_LOADER_400_IO", VelkErrorKind::LoaderIo},
      {"VELK_REGISTRY_400_HEAVY_ARTIFACT_NOT_SOLE_SUBMISSION", VelkErrorKind::RegistryHeavyArtifactNotSoleSubmission},
      {"VELK_CLI_400_USAGE", std::nullopt},
      {"DRUNE_PROVIDERS_5XX_UPSTREAM", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [code, kind] : cases) {
    const std::optional<VelkError> error = parse_error_code(code, "m", Json());
    EXPECT_EQ(error ? std::optional(error->kind()) : std::nullopt, kind) << code;
  }
}

}  // namespace
}  // namespace velk::spec
