#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "spec/error/velk_error.hpp"
#include "spec/error/velk_error_catalogue.hpp"

namespace velk::spec {
namespace {

std::vector<const CatalogueEntry*> coded_entries() {
  std::vector<const CatalogueEntry*> entries;
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    if (!entry.code.empty()) entries.push_back(&entry);
  }
  return entries;
}

// The variant name from its tag: the first letter and every letter after an
// underscore in upper case, the underscores dropped.
std::string variant_name_from_tag(std::string_view tag) {
  std::string name;
  bool upper = true;
  for (const char c : tag) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

// The parts of a code string "VELK_<AREA>_<status>_<NAME>": the area is one
// upper-case word, the status three digits, the name one or more upper-case
// words (with digits where `name_digits` allows) joined by "_".
struct CodeParts {
  std::string area;
  int status = 0;
};

std::optional<CodeParts> split_code(std::string_view code, bool name_digits) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : std::string(code) + "_") {
    if (c == '_') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (words.size() < 4 || words[0] != "VELK" || words[2].size() != 3) return std::nullopt;
  const auto all = [](const std::string& text, auto predicate) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [&](char c) { return predicate(static_cast<unsigned char>(c)) != 0; });
  };
  if (!all(words[1], ::isupper) || !all(words[2], ::isdigit)) return std::nullopt;
  for (std::size_t i = 3; i < words.size(); ++i) {
    const bool ok = name_digits ? all(words[i], [](unsigned char c) { return std::isupper(c) || std::isdigit(c); })
                                : all(words[i], ::isupper);
    if (!ok) return std::nullopt;
  }
  return CodeParts{words[1], std::stoi(words[2])};
}

TEST(Catalogue, HasOneRowPerVariantWithNestedVariantsAtTheirPositions) {
  const auto catalogue = velk_error_catalogue();
  ASSERT_EQ(catalogue.size(), 229u);
  EXPECT_EQ(coded_entries().size(), 227u);
  EXPECT_EQ(catalogue[128].kind, VelkErrorKind::Storage);
  EXPECT_EQ(catalogue[129].kind, VelkErrorKind::Zorv);
  EXPECT_EQ(catalogue[0].variant_name, "Validation");
  EXPECT_EQ(catalogue[228].variant_name, "ClientFlushTimeout");
}

TEST(Catalogue, TagsAreTheVariantNamesInSnakeCase) {
  std::set<std::string_view> tags;
  for (const CatalogueEntry& entry : velk_error_catalogue()) {
    EXPECT_EQ(variant_name_from_tag(entry.tag), entry.variant_name);
    EXPECT_EQ(entry.tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos) << entry.tag;
    tags.insert(entry.tag);
  }
  EXPECT_EQ(tags.size(), 229u);
  EXPECT_EQ(velk_error_kind_tag(VelkErrorKind::LoaderIo), "loader_io");
  EXPECT_EQ(velk_error_kind_tag(VelkErrorKind::ZorvTaskDagInvalid), "zorv_task_dag_invalid");
}

TEST(Catalogue, CodesFollowTheGrammarAndCarryTheirStatus) {
  std::set<std::string_view> codes;
  for (const CatalogueEntry* entry : coded_entries()) {
    const std::optional<CodeParts> parts = split_code(entry->code, false);
    ASSERT_TRUE(parts.has_value()) << entry->code;
    EXPECT_EQ(parts->status, entry->status) << entry->code;
    EXPECT_GE(entry->code.size(), 18u) << entry->code;
    EXPECT_LE(entry->code.size(), 52u) << entry->code;
    codes.insert(entry->code);
  }
  EXPECT_EQ(codes.size(), 227u);
}

TEST(Catalogue, AreasAndStatusesAreDistributedAsPublished) {
  std::vector<std::string> area_order;
  std::map<std::string, int> per_area;
  std::map<int, int> per_status;
  for (const CatalogueEntry* entry : coded_entries()) {
    const std::string area = split_code(entry->code, false).value().area;
    if (per_area[area]++ == 0) area_order.push_back(area);
    ++per_status[entry->status];
  }
  const std::vector<std::pair<std::string, int>> areas = {
      {"SPEC", 17},      {"LOADER", 6},  {"ZORV", 2},   {"AUTH", 29},     {"GATEWAY", 10}, {"VALIDATION", 1},
      {"PERMISSION", 3}, {"RBAC", 1},    {"QUERY", 3},  {"REGISTRY", 25}, {"SDK", 13},     {"VERIFICATION", 14},
      {"OPERATOR", 4},   {"TS", 1},      {"DATA", 6},   {"DRIFT", 3},     {"MODEL", 9},    {"SOURCE", 1},
      {"ORIGIN", 1},     {"PROMPT", 29}, {"AGENT", 22}, {"SESSION", 2},   {"TOOL", 6},     {"RUNTIME", 2},
      {"SERVER", 3},     {"TESTING", 3}, {"CFG", 3},    {"CLIENT", 8}};
  ASSERT_EQ(area_order.size(), areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EXPECT_EQ(area_order[i], areas[i].first);
    EXPECT_EQ(per_area[areas[i].first], areas[i].second) << areas[i].first;
  }
  const std::map<int, int> statuses = {{400, 100}, {401, 13}, {403, 3},  {404, 18}, {409, 17}, {410, 1},
                                       {412, 1},   {413, 4},  {422, 24}, {429, 4},  {499, 1},  {500, 16},
                                       {501, 3},   {502, 5},  {503, 8},  {504, 8},  {507, 1}};
  EXPECT_EQ(per_status, statuses);
}

TEST(Catalogue, TitlesAreDistinctAndRemediationsDistinctButForTwoPairs) {
  std::map<std::string_view, std::vector<std::string_view>> by_title;
  std::map<std::string_view, std::vector<std::string_view>> by_remediation;
  for (const CatalogueEntry* entry : coded_entries()) {
    EXPECT_FALSE(entry->title.empty()) << entry->code;
    EXPECT_FALSE(entry->remediation.empty()) << entry->code;
    by_title[entry->title].push_back(entry->variant_name);
    by_remediation[entry->remediation].push_back(entry->variant_name);
  }
  EXPECT_EQ(by_title.size(), 227u);
  std::set<std::vector<std::string_view>> shared;
  for (const auto& [text, owners] : by_remediation) {
    if (owners.size() > 1) shared.insert(owners);
  }
  const std::set<std::vector<std::string_view>> expected = {{"VerificationNotReady", "VerificationBaselineNotReady"},
                                                            {"PromptMediaIo", "PromptLoaderIo"}};
  EXPECT_EQ(shared, expected);
}

struct FixedEntry {
  VelkErrorKind kind;
  std::string_view code;
  std::uint16_t status;
  std::string_view title;
  std::string_view remediation;
};

TEST(Catalogue, PublishedEntriesHoldTheirTexts) {
  const FixedEntry entries[] = {
      {VelkErrorKind::Validation, "VELK_SPEC_400_VALIDATION", 400, "Validation failed",
       "Check the submitted Velk request fields against the published schema and retry."},
      {VelkErrorKind::LoaderIo, "VELK_LOADER_400_IO", 400, "Loader IO error",
       "Check file permissions and that all referenced files exist."},
      {VelkErrorKind::DelegationDepthExceededIssue, "VELK_AUTH_400_DELEGATION_DEPTH_EXCEEDED", 400,
       "Delegation chain exceeds maximum depth",
       "Reduce the delegation chain; the caller's existing `act` chain plus the requested hop "
       "must be at most 5 layers."},
      {VelkErrorKind::RegistryHeavyArtifactNotSoleSubmission, "VELK_REGISTRY_400_HEAVY_ARTIFACT_NOT_SOLE_SUBMISSION",
       400, "Heavy artifact submission must be standalone",
       "Register the artifact-bearing card alone, then reference it from a later composite "
       "request."},
      {VelkErrorKind::RegistryArtifactVerifyFailed, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", 507,
       "Artifact verification failed", "Re-upload the artifact and retry finalization."},
      {VelkErrorKind::AgentCallbackAborted, "VELK_AGENT_499_CALLBACK_ABORTED", 499, "Callback aborted run",
       "Inspect the callback exception and either return None to continue or return a valid "
       "replacement value."},
      {VelkErrorKind::RegistryVersionConflict, "VELK_REGISTRY_500_VERSION_CONFLICT", 500,
       "Card version allocation conflict",
       "Retry the registration; another registration allocated the same version concurrently."},
      {VelkErrorKind::DelegationDepthExceededVerify, "VELK_AUTH_401_DELEGATION_DEPTH_EXCEEDED", 401,
       "Presented delegation chain is too deep",
       "Present a token whose `act` chain has at most 5 layers; mint a fresh token closer to the "
       "original subject."},
      {VelkErrorKind::VerificationNotReady, "VELK_VERIFICATION_409_VERIFIER_NOT_READY", 409, "Verifier not ready",
       "Poll the Verifier Card's card.status.verification.baseline until it is ready, then retry."},
      {VelkErrorKind::ClientFlushTimeout, "VELK_CLIENT_504_FLUSH_TIMEOUT", 504,
       "Client flush exceeded its drain deadline",
       "Increase flush_timeout_ms or reduce the in-flight batch size so the drain can complete."},
  };
  for (const FixedEntry& fixed : entries) {
    SCOPED_TRACE(fixed.code);
    const CatalogueEntry& entry = velk_error_catalogue_entry(fixed.kind);
    EXPECT_EQ(entry.code, fixed.code);
    EXPECT_EQ(entry.status, fixed.status);
    EXPECT_EQ(entry.title, fixed.title);
    EXPECT_EQ(entry.remediation, fixed.remediation);
    EXPECT_EQ(velk_error_kind_for_code(fixed.code), fixed.kind);
    const VelkError error(fixed.kind, "m", Json{{"field", "name"}});
    EXPECT_EQ(error_code_str(error), fixed.code);
    EXPECT_EQ(error_code_http_status(error), fixed.status);
    EXPECT_EQ(error_code_title(error), fixed.title);
    EXPECT_EQ(error_code_remediation(error), fixed.remediation);
  }
}

TEST(AllErrorCodes, ListsEveryCodeOnceWithNestedFamiliesInPlace) {
  const std::vector<std::string> codes = all_error_codes();
  ASSERT_EQ(codes.size(), 314u);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 314u);
  EXPECT_EQ(codes.front(), "VELK_SPEC_400_VALIDATION");
  EXPECT_EQ(codes[127], "VELK_AUTH_403_PRINCIPAL_ORPHANED");
  EXPECT_EQ(codes[128], "VELK_STORAGE_400_TENANT_PATH_MISMATCH");
  EXPECT_EQ(codes[149], "VELK_STORAGE_503_BACKEND_UNAVAILABLE");
  EXPECT_EQ(codes[150], "VELK_ZORV_503_DAVRIN_ROLE_UNAVAILABLE");
  EXPECT_EQ(codes[214], "VELK_ZORV_409_GANDREL_COMPACTION_TYPE_MISMATCH");
  EXPECT_EQ(codes[215], "VELK_DATA_400_VALIDATION");
  EXPECT_EQ(codes.back(), "VELK_CLIENT_504_FLUSH_TIMEOUT");
  for (const std::string& code : codes) {
    EXPECT_TRUE(split_code(code, true).has_value()) << code;
  }
}

TEST(NestedFamilyTables, StatusDigitsInEveryCodeEqualTheStatus) {
  std::vector<NestedErrorEntry> entries(VelkStorageError::entries().begin(), VelkStorageError::entries().end());
  entries.insert(entries.end(), GandrelError::entries().begin(), GandrelError::entries().end());
  ASSERT_EQ(entries.size(), 87u);
  std::set<std::string_view> titles;
  for (const NestedErrorEntry& entry : entries) {
    const std::optional<CodeParts> parts = split_code(entry.code, true);
    ASSERT_TRUE(parts.has_value()) << entry.code;
    EXPECT_EQ(parts->status, entry.status) << entry.code;
    titles.insert(entry.title);
  }
  EXPECT_EQ(titles.size(), 87u);
}

}  // namespace
}  // namespace velk::spec
