#include <gtest/gtest.h>

#include <string>

#include "spec/identity/card_ref_record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

const std::string kRecordUid = "01890a5d-ac96-774b-bcce-b302099a8057";

std::string ref_record_failure(const Json& value) {
  return velk::testing::outcome_of([&] { record::read_from_value<CardRef>(value); });
}

TEST(CardRefRecord, ReadsObjectAndArrayForms) {
  const CardRef full = parse_card_ref("team-a/Model/churn@1.2.0#" + kRecordUid);
  const Json object = {
      {"kind", "Model"}, {"name", "churn"}, {"version", "1.2.0"}, {"space", "team-a"}, {"uid", kRecordUid}};
  EXPECT_EQ(record::read_from_value<CardRef>(object), full);
  EXPECT_EQ(record::write_value(full), object);
  EXPECT_EQ(record::read_from_text<CardRef>(R"(["Model", "churn", "1.2.0", "team-a", ")" + kRecordUid + "\"]"), full);

  const CardRef short_ref = record::read_from_value<CardRef>(Json::array({"Agent", "helper", "0.1.0"}));
  EXPECT_EQ(fmt_card_ref(short_ref), "<missing-space>/Agent/helper@0.1.0");
  // Absent optionals are left out; unknown members are skipped.
  EXPECT_EQ(record::write_value(record::read_from_value<CardRef>(
                Json{{"kind", "Data"}, {"sibling", true}, {"name", "rows"}, {"version", "1.0.0"}})),
            (Json{{"kind", "Data"}, {"name", "rows"}, {"version", "1.0.0"}}));
}

TEST(CardRefRecord, RefusesBrokenMembers) {
  const std::pair<Json, std::string> cases[] = {
      {Json{{"kind", "model"}, {"name", "churn"}, {"version", "1.0.0"}}, "unknown card kind: model"},
      {Json{{"kind", 3}, {"name", "churn"}, {"version", "1.0.0"}}, "invalid type: integer `3`, expected a string"},
      {Json{{"kind", "Model"}, {"name", "ab"}, {"version", "1.0.0"}}, "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {Json{{"kind", "Model"}, {"name", "churn"}, {"version", "1.0"}},
       "invalid semantic version: unexpected end of input while parsing minor version number"},
      {Json{{"kind", "Model"}, {"name", "churn"}, {"version", "1.0.0"}, {"uid", "x"}}, "identifier must be a UUIDv7"},
      {Json{{"kind", "Model"}, {"name", "churn"}}, "missing field `version`"},
      {Json::array({"Model", "churn"}), "invalid length 2, expected struct CardRef with 5 elements"},
  };
  for (const auto& [value, message] : cases) {
    EXPECT_EQ(ref_record_failure(value), message) << value.dump();
  }
  // The kind is a text naming a kind exactly; External is a kind here.
  EXPECT_EQ(record::read_from_value<CardRef>(Json::array({"External", "legacy", "1.0.0"})).kind, CardKind::External);
  try {
    record::read_from_text<CardRef>(R"({"kind": "MODEL", "name": "churn", "version": "1.0.0"})");
    FAIL() << "an unknown kind was read";
  } catch (const ReadError& error) {
    EXPECT_STREQ(error.what(), "unknown card kind: MODEL at line 1 column 16");
  }
}

}  // namespace
}  // namespace velk::spec
