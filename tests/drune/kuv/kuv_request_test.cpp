// kuv requests: the maximal body, name order, the noul question without
// criteria, and the reading rules of requests and questions.

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "drune/kuv/kuv_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::Place;
using velk::testing::read_as;

// Every question kind and member, names in byte order.
constexpr std::string_view kMaximalKuvBody =
    R"({"model":"kuv-1","state":"The answer is 4.","questions":{)"
    R"("B":{"type":"noul","instructions":"Is it right?"},)"
    R"("a":{"type":"choice","instructions":"Pick.","criteria":{"no":"Wrong","yes":"Right"}},)"
    R"("ab":{"type":"choice","instructions":"","criteria":{}},)"
    R"("b":{"type":"score","instructions":"Rate.","criteria":["low","high"]},)"
    R"("c":{"type":"score","instructions":"","criteria":[]},)"
    R"("n\"q\\\u0001é":{"type":"noul","instructions":"","criteria":{"true":"yes","false":""}}}})";

std::string text_of(const KuvRequest& request) {
  std::string out;
  write_kuv_request_text(request, out);
  return out;
}

TEST(KuvRequest, MaximalBodyThroughEveryFrontEnd) {
  const auto expected = read_as<KuvRequest>(Input::Text, kMaximalKuvBody);
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    const auto request = read_as<KuvRequest>(input, kMaximalKuvBody);
    EXPECT_EQ(request, expected);
    EXPECT_EQ(text_of(request), kMaximalKuvBody);
    EXPECT_EQ(write_kuv_request_value(request), Json::parse(kMaximalKuvBody));
  }
  EXPECT_EQ(record::read_from_value<KuvRequest>(Json::parse(kMaximalKuvBody)), expected);

  ASSERT_EQ(expected.questions.size(), 6u);
  EXPECT_EQ(std::get<KuvNoulQuestion>(expected.questions.at("B")), (KuvNoulQuestion{"Is it right?", std::nullopt}));
  EXPECT_EQ(std::get<KuvNoulQuestion>(expected.questions.at("n\"q\\\x01\xc3\xa9")).criteria,
            (KuvNoulCriteria{"yes", ""}));
  const auto& choice = std::get<KuvChoiceQuestion>(expected.questions.at("a"));
  EXPECT_EQ(choice.criteria, (std::map<std::string, std::string>{{"no", "Wrong"}, {"yes", "Right"}}));
  EXPECT_EQ(std::get<KuvScoreQuestion>(expected.questions.at("b")).criteria, (std::vector<std::string>{"low", "high"}));
}

TEST(KuvRequest, NamesAreWrittenInByteOrder) {
  KuvRequest request;
  for (const char* name : {"b", "a", "B", "ab", "\xc3\xa9", "~"}) {
    request.questions.emplace(name, KuvScoreQuestion{"", {}});
  }
  request.questions.emplace("z", KuvChoiceQuestion{"", {{"yes", "1"}, {"No", "2"}, {"no", "3"}}});
  const auto score = R"({"type":"score","instructions":"","criteria":[]})";
  const std::string expected = std::string(R"({"model":"","state":"","questions":{"B":)") + score + R"(,"a":)" + score +
                               R"(,"ab":)" + score + R"(,"b":)" + score +
                               R"(,"z":{"type":"choice","instructions":"","criteria":{"No":"2","no":"3","yes":"1"}})" +
                               R"(,"~":)" + score + ",\"\xc3\xa9\":" + score + "}}";
  EXPECT_EQ(text_of(request), expected);
  EXPECT_EQ(write_kuv_request_value(request), Json::parse(expected));
  EXPECT_EQ(record::read_from_text<KuvRequest>(expected), request);
  EXPECT_EQ(text_of(KuvRequest{}), R"({"model":"","state":"","questions":{}})");
}

TEST(KuvRequest, NoulWithoutCriteriaLeavesTheMemberOutInBothForms) {
  KuvRequest request{"m", "s", {{"q", KuvNoulQuestion{"i", std::nullopt}}}};
  const std::string text = R"({"model":"m","state":"s","questions":{"q":{"type":"noul","instructions":"i"}}})";
  EXPECT_EQ(text_of(request), text);
  const Json value = write_kuv_request_value(request);
  EXPECT_EQ(value.dump(), text);
  EXPECT_FALSE(value["questions"]["q"].contains("criteria"));
  EXPECT_EQ(record::read_from_value<KuvRequest>(value), request);
}

TEST(KuvRequest, QuestionsGivenTwiceKeepTheLast) {
  const std::string text =
      R"({"model":"m","state":"s","questions":{"b":{"type":"noul","instructions":"1"},)"
      R"("a":{"type":"noul","instructions":"2"},"b":{"type":"score","instructions":"3","criteria":[]}}})";
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    const auto request = read_as<KuvRequest>(input, text);
    ASSERT_EQ(request.questions.size(), 2u);
    EXPECT_EQ(std::get<KuvScoreQuestion>(request.questions.at("b")).instructions, "3");
  }
}

TEST(KuvRequest, ReadingRules) {
  const auto with_question = [](std::string_view question) {
    return R"({"model":"m","state":"s","questions":{"q":)" + std::string(question) + "}}";
  };
  const std::string variants = "one of `noul`, `choice`, `score`";
  expect_outcomes<KuvRequest>(
      {
          {R"({"model":"m","state":"s","questions":{},"extra":1})",
           "unknown field `extra`, expected one of `model`, `state`, `questions`"},
          {"{}", "missing field `model`"},
          {R"({"model":"m"})", "missing field `state`"},
          {R"({"model":"m","state":"s"})", "missing field `questions`"},
          {R"({"model":"m","state":"s","questions":[]})", "invalid type: sequence, expected a map"},
          {R"({"model":"m","state":"s","questions":null})", "invalid type: null, expected a map"},
          {"1", "invalid type: integer `1`, expected struct KuvRequest"},
          {R"(["m","s"])", "invalid length 2, expected struct KuvRequest with 3 elements"},
          {R"(["m","s",{}])", "read"},
          {with_question(R"({"type":"noul","instructions":"i","criteria":null})"), "read"},
          {with_question(R"({"instructions":"i","type":"noul"})"), "read"},
          {with_question(R"({"type":"noul","instructions":"i","weight":1})"),
           "unknown field `weight`, expected `instructions` or `criteria`"},
          {with_question(R"({"type":"noul"})"), "missing field `instructions`"},
          {with_question(R"({"type":"choice","instructions":"i"})"), "missing field `criteria`"},
          {with_question(R"({"type":"score","instructions":"i"})"), "missing field `criteria`"},
          {with_question(R"({"type":"choice","instructions":"i","criteria":{"a":1}})"),
           "invalid type: integer `1`, expected a string"},
          {with_question(R"({"type":"score","instructions":"i","criteria":{}})"),
           "invalid type: map, expected a sequence"},
          {with_question(R"({"type":"score","instructions":7,"criteria":[]})"),
           "invalid type: integer `7`, expected a string"},
          {with_question(R"({"type":"Noul","instructions":"i"})"), "unknown variant `Noul`, expected " + variants},
          {with_question(R"({"instructions":"i"})"), "missing field `type`"},
          {with_question(R"({"type":"noul","type":"noul","instructions":"i"})"), "duplicate field `type`", "read"},
          {with_question(R"("noul")"), "invalid type: string \"noul\", expected internally tagged enum KuvQuestion"},
          {with_question(R"({"type":"noul","instructions":"i","criteria":{"true":"t","false":"f","maybe":"m"}})"),
           "unknown field `maybe`, expected `true` or `false`"},
          {with_question(R"({"type":"noul","instructions":"i","criteria":{"false":"f"}})"), "missing field `true`"},
          {with_question(R"({"type":"noul","instructions":"i","criteria":{"true":"t"}})"), "missing field `false`"},
          {with_question(R"({"type":"noul","instructions":"i","criteria":"t"})"),
           "invalid type: string \"t\", expected struct KuvNoulCriteria"},
          {with_question(R"(["noul"])"), "invalid length 0, expected struct variant KuvQuestion::Noul with 2 elements"},
          {with_question(R"(["noul","i"])"), "read"},
          {with_question(R"(["noul","i",["t","f"]])"), "read"},
          {with_question(R"(["noul","i",["t"]])"), "invalid length 1, expected struct KuvNoulCriteria with 2 elements"},
          {with_question(R"(["choice","i"])"),
           "invalid length 1, expected struct variant KuvQuestion::Choice with 2 elements"},
          {with_question(R"(["score"])"),
           "invalid length 0, expected struct variant KuvQuestion::Score with 2 elements"},
      },
      {.place = Place::Dropped});
}

TEST(KuvRequest, QuestionReaders) {
  const auto text = R"({"criteria":["x"],"type":"score","instructions":"i"})";
  const KuvQuestion expected = KuvScoreQuestion{"i", {"x"}};
  EXPECT_EQ(record::read_from_value<KuvQuestion>(Json::parse(text)), expected);
  EXPECT_EQ(record::read_from_buffered<KuvQuestion>(record::content_from_json(Json::parse(text))), expected);
  // A buffered value may name the variant by position.
  EXPECT_EQ(record::read_from_buffered<KuvQuestion>(record::content_from_json(Json::parse(R"([0,"i"])"))),
            KuvQuestion(KuvNoulQuestion{"i", std::nullopt}));
}

}  // namespace
}  // namespace velk::drune
