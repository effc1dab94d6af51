#include <gtest/gtest.h>

#include <set>
#include <string>

#include "spec/error/record_expectations.hpp"
#include "spec/error/spec_serialization_error.hpp"

namespace velk::spec {
namespace {

TEST(RecordExpectations, AreOneHundredEightDistinctTextsOfThreeForms) {
  EXPECT_EQ(kRecordExpectationTexts.size(), 108u);
  std::set<std::string_view> distinct(kRecordExpectationTexts.begin(),
                                      kRecordExpectationTexts.end());
  EXPECT_EQ(distinct.size(), 108u);
  std::size_t enums = 0;
  for (const std::string_view text : kRecordExpectationTexts) {
    const bool record = text.starts_with("struct ") && text.find("::") == std::string_view::npos;
    const bool variant = text.starts_with("struct variant ") && text.find("::") != std::string_view::npos;
    const bool whole = text.starts_with("adjacently tagged enum ");
    EXPECT_TRUE(record || variant || whole) << text;
    if (whole) ++enums;
  }
  EXPECT_EQ(enums, 1u);
  EXPECT_EQ(kExpectPythonCardEnvelope, "struct PythonCardEnvelope");
  EXPECT_EQ(kExpectUploadPlanEnum, "adjacently tagged enum UploadPlan");
  EXPECT_EQ(kExpectUploadPlanMultipart, "struct variant UploadPlan::Multipart");
  EXPECT_EQ(kExpectGandrelTableEntry, "struct GandrelTableEntry");
  EXPECT_EQ(kExpectDataTypeSpecDecimal128, "struct variant DataTypeSpec::Decimal128");
  EXPECT_EQ(kExpectProviderAdapterOpenAiCompatible,
            "struct variant ProviderAdapter::OpenAiCompatible");
}

TEST(SpecSerializationError, PrefixesTheWriterText) {
  const SpecSerializationError error("key must be a string");
  EXPECT_STREQ(error.what(), "spec serialization failed: key must be a string");
  EXPECT_EQ(fmt_spec_serialization_error(error), "spec serialization failed: key must be a string");
  EXPECT_EQ(fmt_spec_serialization_error(SpecSerializationError("")), "spec serialization failed: ");
}

}  // namespace
}  // namespace velk::spec
