#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

struct PricedUpload {
  std::string path;
  std::string header;
  std::optional<std::string> price;
};

const record::RecordSpec& describe(record::Tag<PricedUpload>) {
  using namespace velk::record;
  static const RecordSpec spec("PricedUpload", Unknown::Refuse,
                               {
                                   required<&PricedUpload::path, ArtifactPathCodec>("path"),
                                   required<&PricedUpload::header, AuthHeaderNameCodec>("header"),
                                   optional<&PricedUpload::price, OptionalCodec<NonNegativeDecimalCodec>>("price"),
                               });
  return spec;
}

std::string rule_codec_failure(const std::string& text) {
  return velk::testing::failure_of<PricedUpload>(velk::testing::Input::Text, text);
}

TEST(RuleCodecs, StoreWhatTheRuleReturns) {
  const PricedUpload upload =
      record::read_from_text<PricedUpload>(R"({"path": "data/x.parquet", "header": "X-Api-Key", "price": "007.50"})");
  EXPECT_EQ(upload.path, "data/x.parquet");
  EXPECT_EQ(upload.header, "x-api-key");
  EXPECT_EQ(upload.price, "7.5");
  EXPECT_FALSE(record::read_from_text<PricedUpload>(R"({"path": "a", "header": "k", "price": null})").price);
}

TEST(RuleCodecs, ReportTheRuleTextAtTheEndOfTheString) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"path": "../x", "header": "k"})", "artifact path must not contain parent traversal at line 1 column 15"},
      {R"({"path": 7, "header": "k"})", "invalid type: integer `7`, expected a string at line 1 column 10"},
      {R"({"path": "a", "header": "Host"})",
       "gateway field auth.header is invalid: names a reserved or security-sensitive header at line 1 column 30"},
      {R"({"path": "a", "header": "k", "price": "-1"})",
       "gateway field decimal is invalid: must be a non-negative decimal at line 1 column 42"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(rule_codec_failure(text), message) << text;
  }
}

}  // namespace
}  // namespace velk::spec
