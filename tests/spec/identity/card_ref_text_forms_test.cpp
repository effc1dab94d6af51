#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/failure/write_error.hpp"
#include "spec/common/ref.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::outcome_of;
using velk::testing::Place;

// A card reference read from JSON text and written back as compact text, or
// the message of the failure.
std::string card_ref_round_trip(const std::string& text) {
  std::string written;
  const std::string outcome =
      outcome_of([&] { written = record::write_text(record::read_from_text<CardRef>(text)); }, Place::Dropped);
  return outcome == velk::testing::kRead ? written : outcome;
}

TEST(CardRefTextForms, ReadsAndWritesBackEachForm) {
  const std::string upper_uid = "01890A5D-AC96-774B-BCCE-B302099A8057";
  struct Case {
    std::string text;
    std::string outcome;
  };
  const Case cases[] = {
      // Three array elements: space and uid absent, left out when written.
      {R"(["Data","rows","1.0.0"])", R"({"kind":"Data","name":"rows","version":"1.0.0"})"},
      {R"(["Data","rows","1.0.0","team"])", R"({"kind":"Data","name":"rows","version":"1.0.0","space":"team"})"},
      {R"(["Data","rows","1.0.0",null,null])", R"({"kind":"Data","name":"rows","version":"1.0.0"})"},
      {R"({"uid":null,"space":null,"version":"1.0.0","name":"rows","kind":"Data"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0"})"},
      // Other members, of any shape, are passed over.
      {R"({"kind":"Data","extra":{"a":[1,{"b":null}]},"name":"rows","version":"1.0.0-rc.1+b.2"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0-rc.1+b.2"})"},
      // The uid is kept verbatim; only its version nibble is tested.
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":")" + upper_uid + "\"}",
       R"({"kind":"Data","name":"rows","version":"1.0.0","uid":")" + upper_uid + "\"}"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"{01890a5d-ac96-774b-bcce-b302099a8057}"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"{01890a5d-ac96-774b-bcce-b302099a8057}"})"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057"})"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"01890a5dac96774bbcceb302099a8057"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"01890a5dac96774bbcceb302099a8057"})"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"01890a5d-ac96-774b-0cce-b302099a8057"})",
       R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"01890a5d-ac96-774b-0cce-b302099a8057"})"},
      {R"({"kind":"External","name":"legacy","version":"0.0.1"})",
       R"({"kind":"External","name":"legacy","version":"0.0.1"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(card_ref_round_trip(c.text), c.outcome) << c.text;
  }
}

TEST(CardRefTextForms, RefusesWithTheRecordsTexts) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"("Data/rows")", "invalid type: string \"Data/rows\", expected struct CardRef"},
      {"7", "invalid type: integer `7`, expected struct CardRef"},
      {"null", "invalid type: null, expected struct CardRef"},
      {R"({"kind":"data","name":"rows","version":"1.0.0"})", "unknown card kind: data"},
      {R"({"kind":"Data","name":"9rows","version":"1.0.0"})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","space":"ab"})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind":"Data","name":"rows","version":""})", "empty version string"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","uid":"01890a5d-ac96-474b-bcce-b302099a8057"})",
       "identifier must be a UUIDv7"},
      {R"({"kind":"Data","kind":"Data","name":"rows","version":"1.0.0"})", "duplicate field `kind`"},
      {R"({"kind":"Data","name":"rows","version":"1.0.0","space":null,"space":"team"})", "duplicate field `space`"},
      {R"({"version":"1.0.0"})", "missing field `kind`"},
      {R"({"version":"1.0.0","kind":"Data"})", "missing field `name`"},
      {R"({"name":"rows","kind":"Data"})", "missing field `version`"},
      {R"([])", "invalid length 0, expected struct CardRef with 5 elements"},
      {R"(["Data","rows"])", "invalid length 2, expected struct CardRef with 5 elements"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(card_ref_round_trip(c.text), c.message) << c.text;
  }
  EXPECT_TRUE(card_ref_round_trip(R"({"kind":"Data","name":"rows","version":"1.0"})")
                  .starts_with("invalid semantic version: "));
  // The array closes after the fifth element.
  EXPECT_NE(card_ref_round_trip(R"(["Data","rows","1.0.0",null,null,null])").find("trailing"), std::string::npos);
}

TEST(RefTextForms, ReadsTheFirstFormThatFitsAndWritesPathsAsUtf8Only) {
  const auto form_of = [](const std::string& text) {
    const Ref ref = record::read_from_text<Ref>(text);
    return ref.form.index();
  };
  EXPECT_EQ(form_of(R"("cards/rows.yaml")"), 2U);
  EXPECT_EQ(form_of(R"({"sibling":["Data","rows","1.0.0"]})"), 1U);
  EXPECT_EQ(form_of(R"({"kind":"Data","name":"rows","version":"1.0.0","sibling":{"x":1}})"), 0U);
  EXPECT_EQ(outcome_of([&] { record::read_from_text<Ref>("12"); }, Place::Dropped),
            "data did not match any variant of untagged enum Ref");
  const Ref sibling{SiblingRef{CardRef{.kind = CardKind::Data,
                                       .name = CardName::parse("rows"),
                                       .version = VersionBlock::parse("1.0.0"),
                                       .space = std::nullopt,
                                       .uid = std::nullopt}}};
  EXPECT_EQ(record::write_text(sibling), R"({"sibling":{"kind":"Data","name":"rows","version":"1.0.0"}})");
  const Ref broken{PathRef{"cards/\xff.yaml"}};
  for (const auto& write : {std::function<void()>([&] { record::write_text(broken); }),
                            std::function<void()>([&] { ref_to_json_value(broken); })}) {
    try {
      write();
      ADD_FAILURE() << "a path that is not UTF-8 was written";
    } catch (const WriteError& error) {
      EXPECT_STREQ(error.what(), "path contains invalid UTF-8 characters");
    }
  }
}

}  // namespace
}  // namespace velk::spec
