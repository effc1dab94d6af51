#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

struct ListedCard {
  SpaceName space;
  CardName name;
  CardUid card_uid;
  std::string owner;
};

const record::RecordSpec& describe(record::Tag<ListedCard>) {
  using namespace velk::record;
  static const RecordSpec spec("ListedCard", Unknown::Ignore,
                               {
                                   required<&ListedCard::space>("space"),
                                   required<&ListedCard::name>("name"),
                                   required<&ListedCard::card_uid>("card_uid"),
                                   required<&ListedCard::owner, IdentifierTextCodec>("owner"),
                               });
  return spec;
}

const std::string kUpperUid = "01890A5D-AC96-774B-BCCE-B302099A8057";

std::string identifier_codec_failure(const std::string& text) {
  return velk::testing::failure_of<ListedCard>(velk::testing::Input::Text, text);
}

TEST(IdentifierMembers, ReadCheckedTextsUnchanged) {
  const ListedCard card = record::read_from_text<ListedCard>(R"({"space" : "team-a", "name":"churn", "card_uid":")" +
                                                             kUpperUid + R"(", "owner": "ops-team"})");
  EXPECT_EQ(card.space.text(), "team-a");
  EXPECT_EQ(card.name.text(), "churn");
  EXPECT_EQ(card.card_uid.text(), kUpperUid);
  EXPECT_EQ(card.owner, "ops-team");
  EXPECT_EQ(record::write_value(card),
            (Json{{"space", "team-a"}, {"name", "churn"}, {"card_uid", kUpperUid}, {"owner", "ops-team"}}));

  const ListedCard from_value = record::read_from_value<ListedCard>(
      Json{{"space", "team-a"}, {"name", "churn"}, {"card_uid", kUpperUid}, {"owner", "ops-team"}});
  EXPECT_EQ(from_value.card_uid, card.card_uid);
}

TEST(IdentifierMembers, FailWithTheRuleTextOrTheReaderError) {
  const std::string tail = R"(, "name": "churn", "card_uid": ")" + kUpperUid + R"(", "owner": "ops"})";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"space": 5)" + tail, "invalid type: integer `5`, expected a string at line 1 column 11"},
      {R"({"space": "A")" + tail, "identifier must match [a-z][a-z0-9_-]{2,63} at line 1 column 13"},
      {R"({"space": "ab")" + tail, "identifier must match [a-z][a-z0-9_-]{2,63} at line 1 column 14"},
      {R"({"space")", "EOF while parsing an object at line 1 column 8"},
      {R"({"space" 1})", "expected `:` at line 1 column 10"},
      {R"({"space": "team", "name": "churn", "card_uid": "01890a5d-ac96-474b-bcce-b302099a8057"})",
       "identifier must be a UUIDv7 at line 1 column 85"},
      {R"({"space": "team", "name": "churn", "card_uid": ")" + kUpperUid + R"(", "owner": "x"})",
       "identifier must match [a-z][a-z0-9_-]{2,63} at line 1 column 99"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(identifier_codec_failure(text), message) << text;
  }
  // Parsed values carry no position.
  try {
    record::read_from_value<ListedCard>(
        Json{{"space", "team"}, {"name", "Churn"}, {"card_uid", kUpperUid}, {"owner", "o"}});
    FAIL();
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "identifier must match [a-z][a-z0-9_-]{2,63}");
  }
}

}  // namespace
}  // namespace velk::spec
