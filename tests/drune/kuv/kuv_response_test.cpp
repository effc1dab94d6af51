// Reading and writing the answer of the kuv judging system.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drune/kuv/kuv_response.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::Place;
using velk::testing::surplus;

std::string kuv_answer(std::string_view answer) {
  return R"({"model":"m","answers":{"q":)" + std::string(answer) + "}}";
}

TEST(KuvResponse, Reading) {
  const std::string tags = "expected one of `noul`, `choice`, `score`";
  expect_outcomes<KuvResponse>(
      {
          {R"({"model":"m","answers":{}})", "read"},
          {R"({"answers":{}})", "missing field `model`"},
          {R"({"model":"m"})", "missing field `answers`"},
          {R"({"model":"m","answers":[]})", "invalid type: sequence, expected a map"},
          {R"({"model":"m","answers":null})", "invalid type: null, expected a map"},
          {R"({"model":"m","answers":{},"usage":null,"id":"x"})", "read"},
          {R"({"model":"m","answers":{},"usage":{"input_tokens":1}})", "missing field `output_tokens`"},
          {R"({"model":"m","answers":{},"usage":{"input_tokens":1,"output_tokens":2.5}})",
           "invalid type: floating point `2.5`, expected u64"},
          {R"({"model":"m","answers":{},"usage":"x"})", "invalid type: string \"x\", expected struct KuvUsage"},
          {R"(["m",{}])", "read"},
          {R"(["m",{},[1,2]])", "read"},
          {R"(["m"])", "invalid length 1, expected struct KuvResponse with 3 elements"},
          {R"(["m",{},[1]])", "invalid length 1, expected struct KuvUsage with 2 elements"},
          {kuv_answer(R"({"type":"choice","choice":"yes","confidence":0.9,"probabilities":{"yes":0.9,"no":0.1}})"),
           "read"},
          {kuv_answer(R"({"choice":"yes","confidence":1,"probabilities":{},"type":"choice","x":"y"})"), "read"},
          {kuv_answer(R"({"type":"choice","choice":"yes","confidence":null,"probabilities":{}})"),
           "invalid type: null, expected f64"},
          {kuv_answer(R"({"type":"choice","choice":"yes","confidence":1})"), "missing field `probabilities`"},
          {kuv_answer(R"({"type":"noul","noul":"1"})"), "invalid type: string \"1\", expected f64"},
          {kuv_answer(
               R"({"type":"score","score":4,"legend":{"1":"bad","5":"good"},"confidence":null,"probabilities":null})"),
           "read"},
          {kuv_answer(R"({"type":"score","score":4})"), "missing field `legend`"},
          {kuv_answer(R"({"type":"score","score":4,"legend":{"1":5}})"),
           "invalid type: integer `5`, expected a string"},
          {kuv_answer(R"({"type":"score","score":4,"legend":{},"probabilities":{"a":null}})"),
           "invalid type: null, expected f64"},
          {kuv_answer(R"({"type":"Choice"})"), "unknown variant `Choice`, " + tags},
          {.text = kuv_answer(R"({"type":1,"choice":"a","confidence":1,"probabilities":{}})"),
           .outcome = "invalid type: integer `1`, expected variant identifier",
           .from_buffered = "read"},
          {kuv_answer(R"({"noul":1})"), "missing field `type`"},
          {kuv_answer(R"({"type":"noul","type":"noul","noul":1})"), "duplicate field `type`", "read"},
          {kuv_answer("true"), "invalid type: boolean `true`, expected internally tagged enum KuvAnswer"},
          {kuv_answer(R"(["score",3,{}])"), "read"},
          {kuv_answer(R"(["score",4,{"1":"bad"},null,null])"), "read"},
          {kuv_answer(R"(["score",4])"), "invalid length 1, expected struct variant KuvAnswer::Score with 4 elements"},
          {kuv_answer(R"(["choice","A",0.5])"),
           "invalid length 2, expected struct variant KuvAnswer::Choice with 3 elements"},
          {kuv_answer(R"(["noul"])"), "invalid length 0, expected struct variant KuvAnswer::Noul with 1 element"},
          {kuv_answer("[]"), "missing field `type`"},
      },
      {.place = Place::Dropped});
}

TEST(KuvResponse, MapsInByteOrderLaterKeyWins) {
  const auto reply = record::read_from_text<KuvResponse>(
      R"({"model":"m","answers":{"q2":{"type":"noul","noul":1},"q1":{"type":"score","score":4,"legend":{"4":"good","1":"bad"}},"q2":{"type":"noul","noul":0.25}}})");
  ASSERT_EQ(reply.answers.size(), 2u);
  EXPECT_EQ(reply.answers.begin()->first, "q1");
  const auto& score = std::get<KuvScoreAnswer>(reply.answers.at("q1"));
  EXPECT_EQ(score.score, 4.0);
  EXPECT_EQ(score.legend.begin()->first, "1");
  EXPECT_EQ(score.confidence, std::nullopt);
  EXPECT_EQ(std::get<KuvNoulAnswer>(reply.answers.at("q2")).noul, 0.25);
}

TEST(KuvResponse, WritesCompactTextThatReadsBack) {
  KuvResponse reply{.model = "judge", .answers = {}, .usage = KuvUsage{3, 4}};
  reply.answers["b"] =
      KuvChoiceAnswer{.choice = "yes", .confidence = 0.1, .probabilities = {{"yes", 0.1}, {"no", 0.9}}};
  reply.answers["a"] =
      KuvScoreAnswer{.score = 4, .legend = {{"5", "good"}, {"1", "bad"}}, .confidence = {}, .probabilities = {}};
  reply.answers["c"] = KuvNoulAnswer{.noul = 1};
  const std::string text = record::write_text(reply);
  EXPECT_EQ(text, R"({"model":"judge","answers":{"a":{"type":"score","score":4.0,"legend":{"1":"bad","5":"good"}},)"
                  R"("b":{"type":"choice","choice":"yes","confidence":0.1,"probabilities":{"no":0.9,"yes":0.1}},)"
                  R"("c":{"type":"noul","noul":1.0}},"usage":{"input_tokens":3,"output_tokens":4}})");
  EXPECT_EQ(record::read_from_text<KuvResponse>(text), reply);

  reply.usage.reset();
  reply.answers["c"] = KuvNoulAnswer{.noul = std::numeric_limits<double>::infinity()};
  reply.answers["b"] = KuvChoiceAnswer{.choice = "yes", .confidence = 1, .probabilities = {}};
  EXPECT_EQ(record::write_text(reply),
            R"({"model":"judge","answers":{"a":{"type":"score","score":4.0,"legend":{"1":"bad","5":"good"}},)"
            R"("b":{"type":"choice","choice":"yes","confidence":1.0,"probabilities":{}},)"
            R"("c":{"type":"noul","noul":null}}})");
}

}  // namespace
}  // namespace velk::drune
