#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/record/content.hpp"
#include "base/record/record.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/operator_member_names.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;

TEST(OperatorMemberNamesTest, ANameIsTheMemberOnlyByteForByte) {
  const struct {
    void (*check)(std::string_view);
    std::string name;
    std::string outcome;
  } cases[] = {
      {&check_tolerance_member_name, "tolerance", "read"},
      {&check_tolerance_member_name, "Tolerance", "unknown field `Tolerance`, expected `tolerance`"},
      {&check_tolerance_member_name, "tolerance ", "unknown field `tolerance `, expected `tolerance`"},
      {&check_tolerance_member_name, std::string("tolerance") + '\0',
       "unknown field `tolerance" + std::string(1, '\0') + "`, expected `tolerance`"},
      {&check_tolerance_member_name, "", "unknown field ``, expected `tolerance`"},
      {&check_tolerance_member_name,
       "tol\xff"
       "ance",
       "unknown field `tol\xef\xbf\xbd"
       "ance`, expected `tolerance`"},
      {&check_min_member_name, "min", "read"},
      {&check_min_member_name, "max", "unknown field `max`, expected `min`"},
      {&check_min_member_name, "m\xc3", "unknown field `m\xef\xbf\xbd`, expected `min`"},
      {&check_expected_member_name, "expected", "read"},
      {&check_expected_member_name, "expect", "unknown field `expect`, expected `expected`"},
      {&check_expected_member_name,
       "\xe2\x82"
       "expected",
       "unknown field `\xef\xbf\xbd"
       "expected`, expected `expected`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velk::testing::outcome_of([&] { c.check(c.name); }, velk::testing::Place::Dropped), c.outcome) << c.name;
  }
}

// The six operators of one checked member refuse a name differing only in
// case through every reader, and read their member.
TEST(OperatorMemberNamesTest, TheSixOperatorsOfOneCheckedMemberRefuseEveryOtherName) {
  const std::pair<std::string, std::string> operators[] = {
      {"approximately_equals", "tolerance"},
      {"within_abs_tolerance", "tolerance"},
      {"has_min_length", "min"},
      {"length_greater_than", "min"},
      {"length", "expected"},
      {"is_type", "expected"},
  };
  for (const auto& [kind, member] : operators) {
    const std::string value = kind == "is_type" ? R"("number")" : "2";
    const std::string upper = std::string(1, static_cast<char>(member[0] - 'a' + 'A')) + member.substr(1);
    for (const Input input : velk::testing::kInputs) {
      SCOPED_TRACE(kind + " " + velk::testing::name_of(input));
      EXPECT_EQ(velk::testing::message_of<ParameterizedComparisonOperator>(
                    input, R"({"kind":")" + kind + R"(",")" + member + R"(":)" + value + "}"),
                "read");
      EXPECT_EQ(velk::testing::message_of<ParameterizedComparisonOperator>(
                    input, R"({"kind":")" + kind + R"(",")" + upper + R"(":)" + value + "}"),
                "unknown field `" + upper + "`, expected `" + member + "`");
    }
  }
}

// A member name handed over as bytes that are not UTF-8 (a key of a Python
// dict given as bytes) is refused with U+FFFD in the message.
TEST(OperatorMemberNamesTest, AMemberNameOfBytesThatAreNotUtf8IsShownWithReplacementCharacters) {
  record::Content::Entries entries;
  entries.emplace_back(record::Content(record::Content::Bytes{"tol\xfe"}), record::Content(0.5));
  const record::Content body(std::move(entries));
  EXPECT_EQ(velk::testing::outcome_of([&] { record::read_from_buffered<ApproximatelyEqualsOperator>(body); }),
            "unknown field `tol\xef\xbf\xbd`, expected `tolerance`");
}

}  // namespace
}  // namespace velk::spec
