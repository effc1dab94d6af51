// Which member a key reads: members in any order, and the first declared
// member that answers to a key when a name is also another member's alias.

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::record {
namespace {

struct LookupTriple {
  int first = 0;
  int second = 0;
  int third = 0;
};

const RecordSpec& lookup_triple_spec() {
  static const RecordSpec spec("LookupTriple", Unknown::Refuse,
                               {required<&LookupTriple::first>("first"), required<&LookupTriple::second>("second"),
                                required<&LookupTriple::third>("third")});
  return spec;
}

// "p" is also read under "q", the name of the member after it.
const RecordSpec& lookup_shadowing_spec() {
  static const RecordSpec spec(
      "Shadowing", Unknown::Refuse,
      {also_named(required<&LookupTriple::first>("p"), "q"), defaulted<&LookupTriple::second>("q")});
  return spec;
}

struct LookupTripleCodec {
  static LookupTriple read(Source& source) {
    LookupTriple triple;
    read_record(source, lookup_triple_spec(), &triple, lookup_triple_spec().label);
    return triple;
  }
};

struct LookupShadowingCodec {
  static LookupTriple read(Source& source) {
    LookupTriple triple;
    read_record(source, lookup_shadowing_spec(), &triple, lookup_shadowing_spec().label);
    return triple;
  }
};

std::string lookup_read_error(std::string_view text) {
  try {
    read_from_text<LookupTriple, LookupShadowingCodec>(text);
    return "ok";
  } catch (const ReadError& error) {
    return error.message();
  }
}

TEST(MemberLookup, MembersReadInAnyOrder) {
  for (const std::string text : {R"({"first":1,"second":2,"third":3})", R"({"third":3,"first":1,"second":2})",
                                 R"({"second":2,"third":3,"first":1})"}) {
    const LookupTriple read = read_from_text<LookupTriple, LookupTripleCodec>(text);
    EXPECT_EQ(read.first + 10 * read.second + 100 * read.third, 321) << text;
  }
}

TEST(MemberLookup, AKeyOfTwoMembersReadsTheFirstDeclared) {
  EXPECT_EQ((read_from_text<LookupTriple, LookupShadowingCodec>(R"({"q":5})").first), 5);
  EXPECT_EQ(lookup_read_error(R"({"p":1,"q":2})"), "duplicate field `p`");
}

}  // namespace
}  // namespace velk::record
