#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "spec/common/label_map.hpp"
#include "spec/common/metadata_rules.hpp"

namespace velk::spec {
namespace {

std::string labels_of(const LabelMap& labels) {
  std::string text;
  for (const auto& [key, value] : labels) text += key + "=" + value + ";";
  return text;
}

std::string label_failure(const Json& value) {
  try {
    return "read " + labels_of(record::read_from_value<LabelMap, LabelMapCodec>(value));
  } catch (const ReadError& error) {
    return error.what();
  }
}

std::string dns_prefix(std::size_t bytes) {
  // Labels of 63 letters joined by dots, cut to length with a letter last.
  std::string prefix;
  while (prefix.size() < bytes) prefix += prefix.size() % 64 == 63 ? '.' : 'a';
  prefix.resize(bytes);
  if (prefix.back() == '.') prefix.back() = 'a';
  return prefix;
}

TEST(MetadataKey, QualifiedKeyRule) {
  const std::pair<std::string, bool> cases[] = {
      {"team", true},
      {"team.prod/name", true},
      {"Team_1", true},
      {"a.b-c/x.y_z", true},
      {"a", true},
      {std::string(63, 'n'), true},
      {dns_prefix(253) + "/k", true},
      {"", false},
      {"/name", false},
      {"prefix/", false},
      {"-team", false},
      {"team-", false},
      {"a..b/name", false},
      {".a/name", false},
      {"a./name", false},
      {"a/b/c", false},
      {std::string(64, 'n'), false},
      {dns_prefix(254) + "/k", false},
      {std::string(64, 'p') + "/k", false},
      {"a_b/name", false},
      {"te am", false},
      {"team:x", false},
      {"t\xc3\xa9"
       "am",
       false},
  };
  for (const auto& [key, valid] : cases) {
    EXPECT_EQ(is_valid_metadata_key(key), valid) << key;
  }
}

TEST(MetadataKey, LabelValueRule) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},     {std::string(63, 'v'), true},  {"release-1.2", true}, {"Prod", true},
      {"a_b", true},  {std::string(64, 'v'), false}, {"-x", false},         {"x-", false},
      {"a b", false},
  };
  for (const auto& [value, valid] : cases) {
    EXPECT_EQ(is_valid_label_value(value), valid) << value;
  }
}

TEST(MetadataKey, MessagesInOrder) {
  EXPECT_EQ(metadata_rule_message(MetadataRuleError::InvalidKey),
            "metadata key must match [prefix/]name with DNS-style prefix and qualified name");
  EXPECT_EQ(metadata_rule_message(MetadataRuleError::InvalidLabelValue),
            "label value must be empty or a qualified string with at most 63 characters");
  EXPECT_EQ(metadata_rule_message(MetadataRuleError::AnnotationValueTooLong),
            "annotation value must be at most 4096 characters");
  EXPECT_EQ(metadata_rule_message(MetadataRuleError::ReservedKeyPrefix), "metadata key uses a reserved Velk prefix");
  EXPECT_EQ(metadata_rule_message(MetadataRuleError::SecretLooking),
            "metadata must not contain secret-looking keys or values");
}

TEST(MetadataEntry, ReservedPrefixesAreByteWise) {
  EXPECT_TRUE(is_reserved_metadata_key("velk.io/owner"));
  EXPECT_TRUE(is_reserved_metadata_key("internal.velk.io/owner"));
  EXPECT_FALSE(is_reserved_metadata_key("VELK.IO/owner"));
  EXPECT_FALSE(is_reserved_metadata_key("team.velk.io/owner"));
  EXPECT_FALSE(is_reserved_metadata_key("velk.io"));
  EXPECT_EQ(kReservedKeyPrefix.size(), 8U);
  EXPECT_EQ(kReservedInternalKeyPrefix.size(), 17U);
  EXPECT_TRUE(kReservedInternalKeyPrefix.ends_with(kReservedKeyPrefix));
}

using EntryFault = std::optional<MetadataRuleError>;

struct MetadataEntryCase {
  std::string key;
  std::string value;
  EntryFault label;
  EntryFault annotation;
};

TEST(MetadataEntry, FirstFaultOfLabelsAndAnnotations) {
  using enum MetadataRuleError;
  const std::string three_byte_characters = [] {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "\xe2\x82\xac";  // 6000 bytes
    return text;
  }();
  const MetadataEntryCase cases[] = {
      {"team", "", std::nullopt, std::nullopt},
      {"example.com/team", "ops-1.2_x", std::nullopt, std::nullopt},
      {"team", std::string(63, 'a'), std::nullopt, std::nullopt},
      {"team", std::string(64, 'a'), InvalidLabelValue, std::nullopt},
      {"team", "-ops", InvalidLabelValue, std::nullopt},
      {"team", "ops-", InvalidLabelValue, std::nullopt},
      {"team", "free text, any characters", InvalidLabelValue, std::nullopt},
      {"team", std::string(4096, 'a'), InvalidLabelValue, std::nullopt},
      {"team", std::string(4097, 'a'), InvalidLabelValue, AnnotationValueTooLong},
      {"team", three_byte_characters, InvalidLabelValue, AnnotationValueTooLong},
      {"te am", "ok", InvalidKey, InvalidKey},
      // The key's form is checked before the other key rules.
      {"velk.io/a b", "ok", InvalidKey, InvalidKey},
      {"velk.io/owner", "ok", ReservedKeyPrefix, ReservedKeyPrefix},
      {"internal.velk.io/owner", "ok", ReservedKeyPrefix, ReservedKeyPrefix},
      {"velk.io/token", "ok", ReservedKeyPrefix, ReservedKeyPrefix},
      {"api-token", "ok", SecretLooking, SecretLooking},
      {"api-token", "-bad", SecretLooking, SecretLooking},
      {"team", "sk-abc123", SecretLooking, SecretLooking},
      {"team", "Bearer abc", InvalidLabelValue, SecretLooking},
      {"team", "my-Password", SecretLooking, SecretLooking},
      {"team", std::string(4097, 'a') + " secret", InvalidLabelValue, AnnotationValueTooLong},
  };
  for (const MetadataEntryCase& entry : cases) {
    EXPECT_EQ(label_entry_fault(entry.key, entry.value), entry.label)
        << entry.key << " = " << entry.value.substr(0, 40);
    EXPECT_EQ(annotation_entry_fault(entry.key, entry.value), entry.annotation)
        << entry.key << " = " << entry.value.substr(0, 40);
  }
}

TEST(LabelMap, ReadsSortedAndRefusesFirstFault) {
  const std::string bad_key = "metadata key must match [prefix/]name with DNS-style prefix and qualified name";
  const std::string bad_value = "label value must be empty or a qualified string with at most 63 characters";
  const std::pair<Json, std::string> cases[] = {
      {Json::parse(R"({"zeta": "1", "alpha": "", "team.io/owner": "ops"})"), "read alpha=;team.io/owner=ops;zeta=1;"},
      {Json::object(), "read "},
      {Json::parse(R"({"a": "-x", "b/c/d": "ok"})"), bad_value},
      {Json::parse(R"({"b/c/d": 5, "a": "ok"})"), bad_key},
      {Json::parse(R"({"a": 5})"), "invalid type: integer `5`, expected a string"},
      {Json::parse(R"({"a": null})"), "invalid type: null, expected a string"},
      {Json::parse(R"({"a": true})"), "invalid type: boolean `true`, expected a string"},
      {Json(nullptr), "invalid type: null, expected a map"},
      {Json::array(), "invalid type: sequence, expected a map"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(label_failure(value), expected) << value.dump();
  }
}

TEST(LabelMap, RepeatedKeyInTextKeepsLastValueAndWritesSorted) {
  const LabelMap labels = record::read_from_text<LabelMap, LabelMapCodec>(R"({"b": "1", "a": "2", "b": "3"})");
  EXPECT_EQ(labels_of(labels), "a=2;b=3;");
  EXPECT_EQ((record::write_text<LabelMap, LabelMapCodec>(labels)), R"({"a":"2","b":"3"})");
}

}  // namespace
}  // namespace velk::spec
