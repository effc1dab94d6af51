// Records and unions that judge their names themselves: a one-member record
// whose member names a function of its own checks, and an internally tagged
// union whose tag a function of its own reads.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::record {
namespace {

struct Judged {
  int v = 0;
};

void judge_v(std::string_view name) {
  if (name != "v") throw ReadError("judged `" + std::string(name) + "`");
}

const RecordSpec& judged_spec() {
  static const RecordSpec spec =
      RecordSpec("Judged", Unknown::Refuse, {required<&Judged::v>("v")}).with_member_name_check(&judge_v);
  return spec;
}

struct JudgedCodec {
  static Judged read(Source& source) {
    Judged judged;
    read_record(source, judged_spec(), &judged, judged_spec().label);
    return judged;
  }
};

std::string judged_outcome(std::string_view text) {
  try {
    return std::to_string(read_from_text<Judged, JudgedCodec>(text).v);
  } catch (const ReadError& error) {
    return error.what();
  }
}

TEST(OwnNameReadersTest, ARecordsNameCheckJudgesEveryKeyAndNothingElse) {
  EXPECT_EQ(judged_outcome(R"({"v":3})"), "3");
  EXPECT_EQ(judged_outcome("[4]"), "4");
  EXPECT_EQ(judged_outcome(R"({"V":3})"), "judged `V` at line 1 column 4");
  EXPECT_EQ(judged_outcome(R"({"v":3,"v":4})"), "duplicate field `v` at line 1 column 10");
  EXPECT_EQ(judged_outcome("{}"), "missing field `v` at line 1 column 2");
}

TEST(OwnNameReadersTest, OnlyARecordOfOneOwnMemberTakesANameCheck) {
  EXPECT_THROW(
      static_cast<void>(RecordSpec("Pair", Unknown::Refuse, {required<&Judged::v>("v"), required<&Judged::v>("w")})
                            .with_member_name_check(&judge_v)),
      std::logic_error);
  EXPECT_THROW(static_cast<void>(RecordSpec("Aliased", Unknown::Refuse, {also_named(required<&Judged::v>("v"), "x")})
                                     .with_member_name_check(&judge_v)),
               std::logic_error);
}

struct Left {};
struct Right {};
struct Sides : std::variant<Left, Right> {
  using variant::variant;
};

// Takes the tag as 0 or 1, which a variant identifier never is.
std::size_t read_side(Source& source) {
  if (source.peek() != Kind::Unsigned) source.fail_invalid_type("0 or 1");
  const std::uint64_t side = source.take_unsigned();
  if (side > 1) source.fail_here("no side " + std::to_string(side));
  return static_cast<std::size_t>(side);
}

const UnionSpec& describe(Tag<Sides>) {
  static const UnionSpec spec = UnionDecl<Sides>::internally_tagged("Sides", "side")
                                    .tag_read_by(&read_side)
                                    .unit_variant<Left>("left", "Left")
                                    .unit_variant<Right>("right", "Right");
  return spec;
}

TEST(OwnNameReadersTest, AUnionsTagReaderReadsTheTagInBothForms) {
  EXPECT_TRUE(std::holds_alternative<Right>(read_from_text<Sides>(R"({"side":1})")));
  EXPECT_TRUE(std::holds_alternative<Left>(read_from_text<Sides>("[0]")));
  EXPECT_TRUE(std::holds_alternative<Right>(read_from_value<Sides>(Json::parse(R"({"side":1})"))));
  try {
    read_from_text<Sides>(R"({"side":"left"})");
    ADD_FAILURE();
  } catch (const ReadError& error) {
    EXPECT_STREQ(error.what(), R"(invalid type: string "left", expected 0 or 1 at line 1 column 14)");
  }
  try {
    read_from_text<Sides>("[2]");
    ADD_FAILURE();
  } catch (const ReadError& error) {
    EXPECT_STREQ(error.what(), "no side 2 at line 1 column 2");
  }
}

}  // namespace
}  // namespace velk::record
