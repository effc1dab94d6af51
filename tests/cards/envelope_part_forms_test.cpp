#include <gtest/gtest.h>

#include <string>

#include "cards/hydrated_card_files.hpp"
#include "cards/metadata.hpp"
#include "cards/relationships.hpp"
#include "read_helpers.hpp"

namespace velk::cards {
namespace {

using velk::testing::outcome_of;
using velk::testing::Place;

Metadata read_metadata_text(const std::string& text) { return record::read_from_text<Metadata>(text); }

std::string metadata_text_failure(const std::string& text) {
  return outcome_of([&] { read_metadata_text(text); }, Place::Dropped);
}

// The metadata read from text, written back as compact text and as a value
// (which must hold the same members in the same order).
std::string metadata_written_back(const std::string& text) {
  const Metadata metadata = read_metadata_text(text);
  const std::string compact = record::write_text(metadata);
  EXPECT_EQ(card_metadata_to_json_value(metadata).dump(), compact) << text;
  return compact;
}

TEST(MetadataMemberForms, WritesBackOnlyWhatIsSetInDeclaredOrder) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {R"({"name":"abc"})", R"({"name":"abc"})"},
      {R"({"name":"abc","labels":{},"annotations":{}})", R"({"name":"abc"})"},
      {R"({"labels":{},"annotations":{"note":"x"},"name":"abc"})", R"({"name":"abc","annotations":{"note":"x"}})"},
      {R"({"name":"abc","labels":{"b":"2","a":"1","b":"3"}})", R"({"name":"abc","labels":{"a":"1","b":"3"}})"},
      // Versions: one or two all-digit parts, or a full version, kept as written.
      {R"({"name":"abc","version":"1"})", R"({"name":"abc","version":"1"})"},
      {R"({"name":"abc","version":"1.0"})", R"({"name":"abc","version":"1.0"})"},
      {R"({"name":"abc","version":"1.4.2-rc.1+b.7"})", R"({"name":"abc","version":"1.4.2-rc.1+b.7"})"},
      {R"({"name":"abc","bump":{"minor":null}})", R"({"name":"abc","bump":"minor"})"},
      {R"({"name":"abc","bump":{"pre":["rc"]}})", R"({"name":"abc","bump":{"pre":{"identifier":"rc"}}})"},
      {R"({"name":"abc","bump":{"pre_build":["rc","b1"]}})",
       R"({"name":"abc","bump":{"pre_build":{"pre":"rc","build":"b1"}}})"},
      {R"({"name":"abc","origin":{"dirty":false,"commit":"abcdef1","repo":"r"}})",
       R"({"name":"abc","origin":{"repo":"r","commit":"abcdef1"}})"},
      {R"({"name":"abc","origin":["","abcdef1",null,true]})",
       R"({"name":"abc","origin":{"repo":"","commit":"abcdef1","dirty":true}})"},
      {R"({"origin":{"repo":"r","commit":"abcdef1","path":"p"},"artifact_hash":"h","spec_hash":"s",)"
       R"("uid":"01890a5d-ac96-774b-bcce-b302099a8057","space":"team","bump":"major","version":"2","name":"abc"})",
       R"({"name":"abc","version":"2","bump":"major","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057",)"
       R"("spec_hash":"s","artifact_hash":"h","origin":{"repo":"r","commit":"abcdef1","path":"p"}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(metadata_written_back(c.text), c.written) << c.text;
  }
}

TEST(MetadataMemberForms, RefusesWithTheMembersTexts) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"name":"abc","bump":{"minor":5}})", "invalid type: integer `5`, expected unit"},
      {R"({"name":"abc","bump":{"pre":"rc"}})",
       "invalid type: string \"rc\", expected struct variant VersionBump::Pre"},
      {R"({"name":"abc","bump":{"pre":["rc","x"]}})", "trailing characters"},
      {R"({"name":"abc","bump":{"pre":{"identifier":"a","identifier":"b"}}})", "duplicate field `identifier`"},
      {R"({"name":"abc","bump":true})", "expected value"},
      {R"({"name":"abc","origin":{"repo":"r","commit":"abcdef1","path":"p","path":"q"}})", "duplicate field `path`"},
      {R"({"name":"abc","origin":["r","abcdef1",null,false,1]})", "trailing characters"},
      {R"({"name":"abc","labels":null})", "invalid type: null, expected a map"},
      {R"({"name":"abc","labels":{"a":"-x"}})",
       "label value must be empty or a qualified string with at most 63 characters"},
      {R"({"name":"abc","labels":{"a/":"x"}})",
       "metadata key must match [prefix/]name with DNS-style prefix and qualified name"},
      {R"({"name":"abc","labels":{"-a.b/c":"x"}})",
       "metadata key must match [prefix/]name with DNS-style prefix and qualified name"},
      {R"({"name":"abc","annotations":null})", "invalid type: null, expected a map"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(metadata_text_failure(c.text), c.message) << c.text;
  }
  // The annotation limit counts bytes of UTF-8.
  const std::string at_limit(4096, 'a');
  EXPECT_EQ(metadata_text_failure(R"({"name":"abc","annotations":{"a":")" + at_limit + "\"}}"), velk::testing::kRead);
  const std::string too_long = "annotation value must be at most 4096 characters";
  EXPECT_EQ(metadata_text_failure(R"({"name":"abc","annotations":{"a":")" + at_limit + "a\"}}"), too_long);
  // 2000 characters of three bytes each.
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "\xe2\x82\xac";
  EXPECT_EQ(metadata_text_failure(R"({"name":"abc","annotations":{"a":")" + wide + "\"}}"), too_long);
}

TEST(RelationshipForms, ListsOfReferencesAsTheRecordReadsAndWritesThem) {
  const Relationships read = record::read_from_text<Relationships>(
      R"({"inbound_refs":[[["Data","rows","1.0.0"]],{"alias":null,"ref":["Model","churn","2.0.0"],"x":1}]})");
  ASSERT_EQ(read.inbound_refs.size(), 2U);
  EXPECT_FALSE(read.inbound_refs[0].alias.has_value());
  const std::string inbound_refs = R"({"inbound_refs":[{"ref":{"kind":"Data","name":"rows","version":"1.0.0"}},)"
                                   R"({"ref":{"kind":"Model","name":"churn","version":"2.0.0"}}]})";
  EXPECT_EQ(record::write_text(read), inbound_refs);
  EXPECT_EQ(relationships_to_json_value(read).dump(), inbound_refs);
  EXPECT_EQ(record::write_text(Relationships{}), "{}");
  EXPECT_EQ(relationships_to_json_value(Relationships{}).dump(), "{}");
  EXPECT_EQ(record::write_text(Relationships{{}, {}, {"x"}, {}}), R"({"inbound":["x"]})");

  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"outbound_refs":{}})", "invalid type: map, expected a sequence"},
      {R"({"outbound_refs":[1]})", "invalid type: integer `1`, expected struct CardRelationship"},
      {R"({"outbound_refs":[[["Data","rows","1.0.0"],"a",1]]})", "trailing characters"},
      {R"({"outbound_refs":[{"ref":["Data","rows","1.0.0"],"ref":["Data","rows","1.0.0"]}]})", "duplicate field `ref`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome_of([&] { record::read_from_text<Relationships>(c.text); }, Place::Dropped), c.message) << c.text;
  }
}

TEST(WrittenTextForms, EscapesOnlyQuotesBackslashesAndControlBytes) {
  Metadata metadata = read_metadata_text(R"({"name":"abc"})");
  metadata.annotations["note"] = "\"\\\t\x01\x1f\b\f\n\r/\x7f\xc3\xa9";
  EXPECT_EQ(record::write_text(metadata), R"({"name":"abc","annotations":{"note":"\"\\\t\u0001\u001f\b\f\n\r/)"
                                          "\x7f\xc3\xa9"
                                          R"("}})");
}

TEST(WrittenTextForms, IndentsTwoSpacesPerLevelAndWritesEmptyObjectsClosed) {
  Relationships relationships;
  relationships.outbound_refs.push_back(CardRelationship{spec::CardRef{.kind = spec::CardKind::Data,
                                                                       .name = spec::CardName::parse("rows"),
                                                                       .version = spec::VersionBlock::parse("1.0.0"),
                                                                       .space = std::nullopt,
                                                                       .uid = std::nullopt},
                                                         std::nullopt});
  EXPECT_EQ(record::write_indented_text(relationships),
            "{\n"
            "  \"outbound_refs\": [\n"
            "    {\n"
            "      \"ref\": {\n"
            "        \"kind\": \"Data\",\n"
            "        \"name\": \"rows\",\n"
            "        \"version\": \"1.0.0\"\n"
            "      }\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(record::write_indented_text(Relationships{}), "{}");
}

}  // namespace
}  // namespace velk::cards
