#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "spec/error/gandrel_error.hpp"
#include "spec/error/storage_error.hpp"

namespace velk::spec {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// The code a kind gets by the family's rule: prefix, status, then the
// upper-case wire name unless the kind is one of the listed exceptions.
std::string expected_code(std::string_view prefix, const NestedErrorEntry& entry,
                          const std::map<std::string_view, std::string_view>& renamed) {
  const auto exception = renamed.find(entry.variant_name);
  const std::string name = exception != renamed.end() ? std::string(exception->second) : upper(entry.wire_name);
  return std::string(prefix) + std::to_string(entry.status) + "_" + name;
}

TEST(NestedFamilyRules, StorageCodesFollowTheWireNames) {
  const std::map<std::string_view, std::string_view> renamed = {{"TenantPathForeign", "UPLOAD_FOREIGN_TENANT"},
                                                                {"PreconditionFailed", "PRECONDITION"}};
  for (const NestedErrorEntry& entry : VelkStorageError::entries()) {
    EXPECT_EQ(entry.code, expected_code("VELK_STORAGE_", entry, renamed));
  }
}

TEST(NestedFamilyRules, GandrelCodesFollowTheWireNames) {
  std::map<std::string_view, std::string_view> renamed = {
      {"IngestAuthentication", "INGEST_AUTH"},
      {"IngestProtocol", "INGEST_PROTO"},
      {"CardScopeDenied", "GANDREL_CARD_SCOPE"},
      {"ReservedBuiltinWriteDenied", "GANDREL_RESERVED_BUILTIN_WRITE"},
      {"PhysicalLayoutMismatch", "GANDREL_LAYOUT_MISMATCH"}};
  std::map<std::string_view, std::string> gandrel_prefixed;
  for (const char* kind :
       {"UndeclaredField", "UnsupportedType", "ReservedColumn", "TenantIsolationColumnMissing", "TenantBindingMissing",
        "TableNotFound", "FingerprintMismatch", "CommitConflict", "DuplicateFailedBatch", "MetadataMismatch",
        "CatalogUnreachable", "StorageUnreachable", "WriterUnavailable", "Internal", "InvalidPhysicalLayout",
        "InvalidCompactionTarget", "CompactionTargetMismatch", "CompactionTypeMismatch"}) {
    gandrel_prefixed[kind] = "";
  }
  for (const NestedErrorEntry& entry : GandrelError::entries()) {
    if (gandrel_prefixed.contains(entry.variant_name)) {
      gandrel_prefixed[entry.variant_name] = "GANDREL_" + upper(entry.wire_name);
    }
  }
  for (const auto& [kind, name] : gandrel_prefixed) {
    ASSERT_FALSE(name.empty()) << kind;
    renamed[kind] = name;
  }
  for (const NestedErrorEntry& entry : GandrelError::entries()) {
    EXPECT_EQ(entry.code, expected_code("VELK_ZORV_", entry, renamed));
  }
}

TEST(NestedFamilyRules, WireNamesAreTheKindNamesInSnakeCase) {
  const auto snake = [](std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (std::isupper(c) && i > 0) out += '_';
      out += static_cast<char>(std::tolower(c));
    }
    return out;
  };
  for (const auto entries : {VelkStorageError::entries(), GandrelError::entries()}) {
    for (const NestedErrorEntry& entry : entries) {
      EXPECT_EQ(entry.wire_name, snake(entry.variant_name));
    }
  }
}

TEST(NestedFamilyRules, KindsWithoutDataHaveMessagesWithoutPlaceholders) {
  std::size_t storage_units = 0;
  for (std::size_t i = 0; i < kStorageErrorKindCount; ++i) {
    const auto kind = static_cast<StorageErrorKind>(i);
    if (!VelkStorageError::entry_of(kind).data.empty()) continue;
    const VelkStorageError error(kind);
    EXPECT_EQ(storage_error_to_string(error), VelkStorageError::entry_of(kind).message);
    EXPECT_EQ(storage_error_to_string(error).find('{'), std::string::npos);
    EXPECT_EQ(storage_error_to_json(error).size(), 1u);
    ++storage_units;
  }
  EXPECT_EQ(storage_units, 7u);
  for (std::size_t i = 0; i < kGandrelErrorKindCount; ++i) {
    const auto kind = static_cast<GandrelErrorKind>(i);
    if (!GandrelError::entry_of(kind).data.empty()) continue;
    const GandrelError error(kind);
    EXPECT_EQ(gandrel_error_to_string(error).find('{'), std::string::npos);
    EXPECT_EQ(gandrel_error_to_json(error).size(), 1u);
  }
}

}  // namespace
}  // namespace velk::spec
