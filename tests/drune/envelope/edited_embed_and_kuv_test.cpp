// Edited embedding requests (OpenAI, Google batch, Vertex predict) and kuv
// judging requests read back on both routes, and the JSON-value readers of
// their inner lists and maps.

#include <gtest/gtest.h>

#include <string>

#include "drune/embeddings/google_batch_embed_request.hpp"
#include "drune/embeddings/vertex_predict_request.hpp"
#include "drune/kuv/kuv_request.hpp"
#include "intake_support.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

std::string edited_batch_with(std::string_view request) { return R"({"requests":[)" + std::string(request) + "]}"; }
std::string edited_batch_request_with(std::string_view members) {
  return edited_batch_with(R"({"model":"m","content":{"parts":[{"text":"hi"}]})" + std::string(members) + "}");
}
std::string edited_kuv_question(std::string_view question) {
  return R"({"model":"m","state":"s","questions":{"q":)" + std::string(question) + "}}";
}

TEST(EditedEmbeddings, OpenAiBody) {
  const std::string five = "one of `model`, `input`, `encoding_format`, `dimensions`, `user`";
  const auto body = [](std::string_view members) { return R"({"model":"m","input":"a")" + std::string(members) + "}"; };
  expect_intake("open_ai_embeddings",
                {
                    {body(R"(,"encoding_format":"not-a-format","user":null,"dimensions":null)"), "read"},
                    {body(R"(,"truncation":"auto")"), "unknown field `truncation`, expected " + five},
                    {R"({"Model":"m","input":"a"})", "unknown field `Model`, expected " + five},
                    {R"({"encoding_format":"float"})", "missing field `model`"},
                    {R"({"model":"m"})", "missing field `input`"},
                    {body(R"(,"dimensions":4294967295)"), "read"},
                    {body(R"(,"dimensions":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
                    {body(R"(,"dimensions":-1)"), "invalid value: integer `-1`, expected u32"},
                    {body(R"(,"dimensions":256.0)"), "invalid type: floating point `256.0`, expected u32"},
                    {R"({"model":"m","input":""})", "read"},
                });
  EXPECT_EQ(intake_written_body("open_ai_embeddings", R"({"input":[],"model":"m"})"), R"({"model":"m","input":[]})");
  EXPECT_EQ(intake_written_body("open_ai_embeddings", R"({"model":"m","input":[[]]})"),
            R"({"model":"m","input":[[]]})");
  EXPECT_EQ(intake_written_body("open_ai_embeddings", R"(["m",[1,2],null,7,null])"),
            R"({"model":"m","input":[1,2],"dimensions":7})");
}

TEST(EditedEmbeddings, GoogleBatchBody) {
  expect_intake(
      "google_batch_embed",
      {
          {edited_batch_request_with(R"(,"task_type":"ANY TEXT","title":"t","output_dimensionality":768)"), "read"},
          {R"({"requests":[],"model":"m"})", "unknown field `model`, expected `requests`"},
          {"{}", "missing field `requests`"},
          {R"({"requests":{"model":"m"}})", "invalid type: map, expected a sequence"},
          {R"({"requests":null})", "invalid type: null, expected a sequence"},
          {edited_batch_with(R"({"model":"m"})"), "missing field `content`"},
          {edited_batch_with(R"({"title":"t"})"), "missing field `model`"},
          {edited_batch_with(R"("m")"), "invalid type: string \"m\", expected struct GoogleEmbedRequest"},
          {edited_batch_request_with(R"(,"output_dimensionality":-1)"), "invalid value: integer `-1`, expected u32"},
          {edited_batch_request_with(R"(,"output_dimensionality":4294967296)"),
           "invalid value: integer `4294967296`, expected u32"},
          {edited_batch_request_with(R"(,"output_dimensionality":768.5)"),
           "invalid type: floating point `768.5`, expected u32"},
          {edited_batch_request_with(R"(,"output_dimensionality":"768")"),
           "invalid type: string \"768\", expected u32"},
          {edited_batch_with(R"(["m",{"parts":[]},null,null])"),
           "invalid length 4, expected struct GoogleEmbedRequest with 5 elements"},
          {edited_batch_with(R"({"model":"m","content":{"parts":[],"role":"user"}})"),
           "unknown field `role`, expected `parts`"},
          {edited_batch_with(R"({"model":"m","content":{}})"), "missing field `parts`"},
          {edited_batch_with(R"({"model":"m","content":[]})"),
           "invalid length 0, expected struct GoogleEmbedContent with 1 element"},
          {edited_batch_with(R"({"model":"m","content":"hi"})"),
           "invalid type: string \"hi\", expected struct GoogleEmbedContent"},
          {edited_batch_with(R"({"model":"m","content":{"parts":[{"text":"a","mime":"x"}]}})"),
           "unknown field `mime`, expected `text`"},
          {edited_batch_with(R"({"model":"m","content":{"parts":[["a"]]}})"), "read"},
          {edited_batch_with(R"({"model":"m","content":{"parts":[[]]}})"),
           "invalid length 0, expected struct GoogleEmbedPart with 1 element"},
          {edited_batch_with(R"({"model":"m","content":{"parts":["a"]}})"),
           "invalid type: string \"a\", expected struct GoogleEmbedPart"},
      });
  EXPECT_EQ(
      intake_written_body("google_batch_embed", edited_batch_with(R"(["m",{"parts":[{"text":"hi"}]},null,null,null])")),
      intake_written_body("google_batch_embed", edited_batch_request_with("")));
}

TEST(EditedEmbeddings, VertexBody) {
  expect_intake(
      "vertex_predict",
      {
          {R"({"instances":[]})", "read"},
          {R"({"parameters":{}})", "missing field `instances`"},
          {R"({"instances":[],"extra":1})", "unknown field `extra`, expected `instances` or `parameters`"},
          {R"({"instances":[{"content":"a","mime_type":"text/plain"}]})",
           "unknown field `mime_type`, expected one of `content`, `task_type`, `title`"},
          {R"({"instances":[{"task_type":"qa"}]})", "missing field `content`"},
          {R"({"instances":[{"content":null}]})", "invalid type: null, expected a string"},
          {R"({"instances":[["a"],["b","qa"],["c",null,"t"]]})", "read"},
          {R"({"instances":[[]]})", "invalid length 0, expected struct VertexEmbedInstance with 3 elements"},
          {R"({"instances":[5]})", "invalid type: integer `5`, expected struct VertexEmbedInstance"},
          {R"({"instances":[],"parameters":{"auto_truncate":null,"output_dimensionality":-1}})",
           "invalid value: integer `-1`, expected u32"},
          {R"({"instances":[],"parameters":[true,null]})", "read"},
          {R"({"instances":[],"parameters":[true]})",
           "invalid length 1, expected struct VertexEmbedParameters with 2 elements"},
          {R"({"instances":[],"parameters":"x"})", "invalid type: string \"x\", expected struct VertexEmbedParameters"},
          {R"({"instances":[],"parameters":7})", "invalid type: integer `7`, expected struct VertexEmbedParameters"},
      });
  EXPECT_EQ(intake_written_body("vertex_predict", R"({"instances":[{"content":"a"},["b","qa"]],"parameters":null})"),
            R"({"instances":[{"content":"a"},{"content":"b","task_type":"qa"}]})");
  EXPECT_EQ(
      intake_written_body("vertex_predict", R"({"instances":[],"parameters":{"auto_truncate":true,"dimensions":3}})"),
      R"({"instances":[],"parameters":{"auto_truncate":true}})");
}

TEST(EditedEmbeddings, ValueReadersOfInnerLists) {
  const auto outcome = [](auto read, const char* text) {
    return velk::testing::outcome_of([&] { read(Json::parse(text)); }, velk::testing::Place::Dropped);
  };
  EXPECT_EQ(outcome(google_embed_requests_from_json_value, "{}"), "invalid type: map, expected a sequence");
  EXPECT_EQ(outcome(google_embed_content_from_json_value, R"({"parts":[],"x":1})"),
            "unknown field `x`, expected `parts`");
  EXPECT_EQ(outcome(google_embed_parts_from_json_value, R"([{"text":1}])"),
            "invalid type: integer `1`, expected a string");
  EXPECT_EQ(outcome(vertex_embed_instances_from_json_value, "null"), "invalid type: null, expected a sequence");
  EXPECT_FALSE(vertex_embed_parameters_from_json_value(Json()).has_value());
  EXPECT_EQ(vertex_embed_parameters_from_json_value(Json::parse(R"({"output_dimensionality":3,"x":[]})"))
                ->output_dimensionality,
            3U);
}

TEST(EditedKuv, Questions) {
  expect_intake(
      "kuv_system_one",
      {
          {R"({"state":"s","questions":{}})", "missing field `model`"},
          {R"({"model":"m","questions":{}})", "missing field `state`"},
          {edited_kuv_question(R"({"type":"noul","instructions":"i","criteria":null})"), "read"},
          {edited_kuv_question(R"({"instructions":"i","criteria":["a"],"type":"score"})"), "read"},
          {edited_kuv_question(R"({"type":"noul","instructions":"i","criteria":["y","n"]})"), "read"},
          {edited_kuv_question(R"({"type":"noul","instructions":"i","criteria":["y"]})"),
           "invalid length 1, expected struct KuvNoulCriteria with 2 elements"},
          {edited_kuv_question(R"({"type":"noul","instructions":"i","criteria":"yes"})"),
           "invalid type: string \"yes\", expected struct KuvNoulCriteria"},
          {edited_kuv_question(R"({"type":"choice","instructions":"i"})"), "missing field `criteria`"},
          {edited_kuv_question(R"({"type":"choice"})"), "missing field `instructions`"},
          {edited_kuv_question(R"({"type":"choice","instructions":"i","criteria":["a"]})"),
           "invalid type: sequence, expected a map"},
          {edited_kuv_question(R"({"type":"choice","instructions":"i","criteria":{"a":1}})"),
           "invalid type: integer `1`, expected a string"},
          {edited_kuv_question(R"({"type":"score","instructions":"i","criteria":{}})"),
           "invalid type: map, expected a sequence"},
          {edited_kuv_question(R"({"type":"Score","instructions":"i","criteria":[]})"),
           "unknown variant `Score`, expected one of `noul`, `choice`, `score`"},
          {edited_kuv_question(R"(["score","i",["low","high"]])"), "read"},
          {edited_kuv_question(R"(["score","i"])"),
           "invalid length 1, expected struct variant KuvQuestion::Score with 2 elements"},
          {edited_kuv_question(R"(["noul"])"),
           "invalid length 0, expected struct variant KuvQuestion::Noul with 2 elements"},
          {edited_kuv_question("[]"), "missing field `type`"},
          {edited_kuv_question(R"("noul")"),
           "invalid type: string \"noul\", expected internally tagged enum KuvQuestion"},
          {edited_kuv_question("true"), "invalid type: boolean `true`, expected internally tagged enum KuvQuestion"},
          {edited_kuv_question(R"({"type":-1})"), "invalid type: integer `-1`, expected variant identifier"},
          {edited_kuv_question(R"({"type":1.0})"), "invalid type: floating point `1.0`, expected variant identifier"},
          {edited_kuv_question(R"({"type":2,"instructions":"i","criteria":[]})"),
           "invalid type: integer `2`, expected variant identifier", "read"},
          {edited_kuv_question(R"([0,"i"])"), "invalid type: integer `0`, expected variant identifier", "read"},
          {R"({"model":"m","state":"s","questions":[]})", "invalid type: sequence, expected a map"},
      });
  // Questions and choice criteria are held in byte order of their names.
  EXPECT_EQ(intake_written_body("kuv_system_one",
                                R"({"model":"j","state":"s","questions":{"b":{"type":"score","instructions":"i",)"
                                R"("criteria":["low","high"]},"":{"type":"noul","instructions":"i"},)"
                                R"("a":{"criteria":{"z":"1","Z":"2","a":"3"},"instructions":"i","type":"choice"}}})"),
            R"({"model":"j","state":"s","questions":{"":{"type":"noul","instructions":"i"},)"
            R"("a":{"type":"choice","instructions":"i","criteria":{"Z":"2","a":"3","z":"1"}},)"
            R"("b":{"type":"score","instructions":"i","criteria":["low","high"]}}})");
}

TEST(EditedKuv, QuestionsReaderOfOneValue) {
  const auto questions =
      read_kuv_questions_value(Json::parse(R"({"b":{"type":"noul","instructions":"x"},"a":["score","y",["1"]]})"));
  ASSERT_EQ(questions.size(), 2U);
  EXPECT_EQ(questions.begin()->first, "a");
  EXPECT_TRUE(std::holds_alternative<KuvScoreQuestion>(questions.at("a")));
  EXPECT_EQ(std::get<KuvNoulQuestion>(questions.at("b")).criteria, std::nullopt);
  EXPECT_EQ(velk::testing::outcome_of([] { read_kuv_questions_value(Json::parse(R"({"q":{"type":0}})")); },
                                      velk::testing::Place::Dropped),
            "invalid type: integer `0`, expected variant identifier");
}

}  // namespace
}  // namespace velk::drune
