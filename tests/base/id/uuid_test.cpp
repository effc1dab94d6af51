#include "base/id/uuid.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>

#include "support/oracle.hpp"

namespace velk::id {
namespace {

constexpr const char* kV7 = "01890a5d-ac96-774b-bcce-b302099a8057";

TEST(UuidParse, AcceptsTheFourFormsInEitherCase) {
  const Uuid expected = Uuid::parse(kV7);
  for (const char* text : {
           "01890a5d-ac96-774b-bcce-b302099a8057",
           "01890A5D-AC96-774B-BCCE-B302099A8057",
           "01890a5dac96774bbcceb302099a8057",
           "{01890a5d-ac96-774b-bcce-b302099a8057}",
           "urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057",
           "urn:uuid:01890A5D-AC96-774B-BCCE-B302099A8057",
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Uuid::parse(text), expected);
    EXPECT_EQ(Uuid::try_parse(text), expected);
  }
  EXPECT_EQ(expected.version(), 7u);
  EXPECT_EQ(expected.bytes()[0], 0x01);
  EXPECT_EQ(expected.bytes()[15], 0x57);
}

TEST(UuidParse, NamesTheFirstFault) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "invalid length: expected length 32 for simple format, found 0"},
      {"01890a5dac96774bbcceb302099a805", "invalid length: expected length 32 for simple format, found 31"},
      {"01890a5d-ac96-774b-bcce-b302099a805", "invalid group length in group 4: expected 12, found 11"},
      {"01890a5d-ac96-774b-bcce-b302099a80570", "invalid group length in group 4: expected 12, found 13"},
      {"01890a5-dac96-774b-bcce-b302099a8057", "invalid group length in group 0: expected 8, found 7"},
      {"01890a5d-ac967-74b-bcce-b302099a8057", "invalid group length in group 1: expected 4, found 5"},
      {"01890a5d-ac96-774bb-cce-b302099a8057", "invalid group length in group 2: expected 4, found 5"},
      {"01890a5d-ac96-774b-bcceb-302099a8057", "invalid group length in group 3: expected 4, found 5"},
      {"01890a5d-ac96-774b-bcceb302099a8057", "invalid group count: expected 5, found 4"},
      {"01890a5d-ac96-774b-bcce-b302-099a8057", "invalid group count: expected 5, found 6"},
      {"{01890a5dac96774bbcceb302099a8057}", "invalid group count: expected 5, found 1"},
      {"urn:uuid:01890a5dac96774bbcceb302099a8057", "invalid group count: expected 5, found 1"},
      // The last group's length is counted over the whole text, prefix included.
      {"urn:uuid:01890a5d-ac96-774b-bcce-b302099a80570", "invalid group length in group 4: expected 12, found 22"},
      {"\xff", "non-UTF8 input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Uuid::try_parse(c.text).has_value());
    try {
      Uuid::parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const UuidParseError& e) {
      EXPECT_EQ(e.message(), c.reason);
    }
  }
}

TEST(UuidParse, ReportsBadCharactersWithTheirPosition) {
  struct Case {
    const char* text;
    const char* found;
    int position;
  };
  const Case cases[] = {
      {"01890a5g-ac96-774b-bcce-b302099a8057", "g", 8},
      {"{01890a5g-ac96-774b-bcce-b302099a8057}", "g", 9},
      {"urn:uuid:01890a5g-ac96-774b-bcce-b302099a8057", "g", 17},
      // A prefix in another case is no prefix: its first letter is the fault.
      {"URN:UUID:01890a5d-ac96-774b-bcce-b302099a8057", "U", 1},
      {"01890a5d-ac96-774b-bcce-b302099a805\xc3\xa9", "\xc3\xa9", 36},
      {"{01890a5d-ac96-774b-bcce-b302099a8057", "{", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Uuid::parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const UuidParseError& e) {
      EXPECT_EQ(e.message(), std::string("invalid character: expected an optional prefix of `urn:uuid:` followed by "
                                         "[0-9a-fA-F-], found `") +
                                 c.found + "` at " + std::to_string(c.position));
    }
  }
}

TEST(UuidFormat, WritesTheFourFormsInLowercase) {
  const Uuid id = Uuid::parse("{01890A5D-AC96-774B-BCCE-B302099A8057}");
  EXPECT_EQ(id.hyphenated(), kV7);
  EXPECT_EQ(id.to_string(), kV7);
  EXPECT_EQ(id.simple(), "01890a5dac96774bbcceb302099a8057");
  EXPECT_EQ(id.braced(), "{01890a5d-ac96-774b-bcce-b302099a8057}");
  EXPECT_EQ(id.urn(), "urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057");
  EXPECT_TRUE(Uuid().is_nil());
  EXPECT_EQ(Uuid().hyphenated(), "00000000-0000-0000-0000-000000000000");
  EXPECT_FALSE(id.is_nil());
}

TEST(UuidFormat, AgreesWithPythonOnRandomIds) {
  // Python writes each of its random UUIDs in its four forms; we read every
  // form and must write the same texts back.
  const std::string out = testing::command_output(
      "python3 -c \"import uuid\nfor _ in range(20):\n u=uuid.uuid4(); "
      "print(str(u), u.hex, u.urn, '{'+str(u).upper()+'}')\"");
  std::istringstream lines(out);
  std::string hyphenated, simple, urn, braced_upper;
  int count = 0;
  while (lines >> hyphenated >> simple >> urn >> braced_upper) {
    const Uuid id = Uuid::parse(hyphenated);
    EXPECT_EQ(Uuid::parse(simple), id);
    EXPECT_EQ(Uuid::parse(urn), id);
    EXPECT_EQ(Uuid::parse(braced_upper), id);
    EXPECT_EQ(id.hyphenated(), hyphenated);
    EXPECT_EQ(id.simple(), simple);
    EXPECT_EQ(id.urn(), urn);
    EXPECT_EQ(id.version(), 4u);
    ++count;
  }
  EXPECT_EQ(count, 20);
}

TEST(UuidV7, NewIdsAreVersion7WithTheCurrentTimeAndRandomBits) {
  const auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::set<Uuid> seen;
  std::string python_input;
  for (int i = 0; i < 50; ++i) {
    const Uuid id = Uuid::new_v7();
    EXPECT_EQ(id.version(), 7u);
    EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80);  // RFC 9562 variant
    seen.insert(id);
    python_input += id.hyphenated() + " ";
  }
  const auto after =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_EQ(seen.size(), 50u);

  // Python's reading of the same ids: version, variant and the timestamp.
  const std::string out = testing::command_output(
      "python3 -c \"import sys, uuid\nfor t in sys.argv[1:]:\n u=uuid.UUID(t); "
      "print(u.version, u.variant == uuid.RFC_4122, u.int >> 80)\" " +
      python_input);
  std::istringstream lines(out);
  int version = 0;
  std::string rfc_variant;
  long long millis = 0;
  int count = 0;
  while (lines >> version >> rfc_variant >> millis) {
    EXPECT_EQ(version, 7);
    EXPECT_EQ(rfc_variant, "True");
    EXPECT_GE(millis, before);
    EXPECT_LE(millis, after);
    ++count;
  }
  EXPECT_EQ(count, 50);
}

}  // namespace
}  // namespace velk::id
