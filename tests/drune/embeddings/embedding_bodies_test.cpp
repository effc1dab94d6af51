#include <gtest/gtest.h>

#include <string>

#include "drune/embeddings/google_batch_embed_request.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "drune/embeddings/vertex_predict_request.hpp"
#include "drune/envelope/json_oracle.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;
using velk::testing::surplus;

const std::string kNoInputForm = "data did not match any variant of untagged enum OpenAiEmbeddingsInput";

TEST(EmbeddingsInputTest, FormsAreTriedInOrder) {
  using Tokens = std::vector<std::uint32_t>;
  using Texts = std::vector<std::string>;
  struct Case {
    const char* json;
    std::size_t form;  // 9: no form reads
  };
  const Case cases[] = {
      {R"("hello")", 0},      {R"("")", 0},          {R"(["a","b"])", 1},    {R"([])", 1},      {R"([1,2,3])", 2},
      {R"([4294967295])", 2}, {R"([[1,2],[3]])", 3}, {R"([[]])", 3},         {R"(["a",1])", 9}, {R"(5)", 9},
      {R"(null)", 9},         {R"([-1])", 9},        {R"([4294967296])", 9}, {R"([1.5])", 9},   {R"({})", 9},
      {R"([[1],["a"]])", 9},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      if (c.form == 9) {
        EXPECT_EQ(message_of<OpenAiEmbeddingsInput>(input, c.json), kNoInputForm);
      } else {
        EXPECT_EQ(read_as<OpenAiEmbeddingsInput>(input, c.json).index(), c.form);
      }
    }
  }
  EXPECT_EQ(openai_embeddings_input_from_json_value(Json::parse("[[1,2],[3]]")),
            OpenAiEmbeddingsInput(std::vector<Tokens>{{1, 2}, {3}}));
  EXPECT_EQ(openai_embeddings_input_from_json_value(Json::parse(R"(["a"])")), OpenAiEmbeddingsInput(Texts{"a"}));
}

constexpr const char* kEmbeddingsGolden =
    R"({"model":"text-embedding-3","input":[[0,4294967295],[]],"encoding_format":"float","dimensions":0,"user":"u\"1"})";
constexpr const char* kBatchEmbedGolden =
    R"({"requests":[{"model":"models/e","content":{"parts":[{"text":"a"},{"text":""}]},"task_type":"RETRIEVAL_QUERY",)"
    R"("title":"T","output_dimensionality":768},{"model":"m","content":{"parts":[]}}]})";
constexpr const char* kVertexGolden =
    R"({"instances":[{"content":"","task_type":"CLUSTERING","title":"t"},{"content":"b"}],)"
    R"("parameters":{"auto_truncate":false,"output_dimensionality":256}})";

template <typename T>
void expect_golden_round_trip(const std::string& golden) {
  for (const auto input : kInputs) {
    SCOPED_TRACE(name_of(input));
    const T body = read_as<T>(input, golden);
    EXPECT_EQ(record::write_text(body), golden);
    EXPECT_EQ(record::write_value(body), Json::parse(golden));
    EXPECT_EQ(read_as<T>(Input::Text, record::write_text(body)), body);
  }
}

TEST(EmbeddingBodiesTest, GoldenBodiesReadAndWriteBack) {
  expect_golden_round_trip<OpenAiEmbeddingsRequest>(kEmbeddingsGolden);
  expect_golden_round_trip<GoogleBatchEmbedRequest>(kBatchEmbedGolden);
  expect_golden_round_trip<VertexPredictRequest>(kVertexGolden);
  EXPECT_EQ(testing::python_rewrites_identically({kEmbeddingsGolden, kBatchEmbedGolden, kVertexGolden}),
            (std::vector<std::string>{"ok", "ok", "ok"}));
}

TEST(EmbeddingBodiesTest, AbsentMembersAreLeftOutAndEmptyOnesKept) {
  OpenAiEmbeddingsRequest embeddings;
  embeddings.model = "m";
  embeddings.input = std::string("x");
  EXPECT_EQ(record::write_text(embeddings), R"({"model":"m","input":"x"})");
  embeddings.input = std::vector<std::uint32_t>{};
  EXPECT_EQ(record::write_text(embeddings), R"({"model":"m","input":[]})");
  EXPECT_EQ(record::write_text(GoogleBatchEmbedRequest{}), R"({"requests":[]})");

  VertexPredictRequest vertex;
  vertex.instances.emplace_back().content = "a";
  vertex.parameters.emplace();
  EXPECT_EQ(record::write_text(vertex), R"({"instances":[{"content":"a"}],"parameters":{}})");
  vertex.parameters.reset();
  EXPECT_EQ(record::write_value(vertex).dump(), R"({"instances":[{"content":"a"}]})");
}

TEST(EmbeddingBodiesTest, OpenAiRefusals) {
  const std::string unknown =
      "unknown field `extra`, expected one of `model`, `input`, `encoding_format`, `dimensions`, `user`";
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"model":"m","input":"hello"})", "read"},
      {R"({"model":"m","input":"x","dimensions":null})", "read"},
      {R"(["m","hello",null,null,null])", "read"},
      {R"({"model":"m","input":"x","dimensions":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"model":"m","input":"x","dimensions":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"model":"m","input":"x","dimensions":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"model":"m","input":"x","dimensions":"256"})", "invalid type: string \"256\", expected u32"},
      {R"({"model":"m","input":"x","extra":null})", unknown},
      {R"({"extra":1,"model":5})", unknown},
      {R"({"input":"x"})", "missing field `model`"},
      {R"({})", "missing field `model`"},
      {R"({"model":"m"})", "missing field `input`"},
      {R"({"model":"m","input":null})", kNoInputForm},
      {R"(["m","hello"])", "invalid length 2, expected struct OpenAiEmbeddingsRequest with 5 elements"},
      {R"("body")", "invalid type: string \"body\", expected struct OpenAiEmbeddingsRequest"},
      {R"(null)", "invalid type: null, expected struct OpenAiEmbeddingsRequest"},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<OpenAiEmbeddingsRequest>(input, c.json), c.message);
    }
  }
  for (const auto input : kInputs) {
    EXPECT_EQ(message_of<OpenAiEmbeddingsRequest>(input, R"(["m","x",null,null,null,null])"), surplus(input, 6, 5));
  }
}

TEST(EmbeddingBodiesTest, BatchEmbedRefusals) {
  const std::string listing = "expected one of `model`, `content`, `task_type`, `title`, `output_dimensionality`";
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"requests":[]})", "read"},
      {R"({"requests":[["m",{"parts":[{"text":"a"},["b"]]},null,null,null]]})", "read"},
      {R"({"requests":{}})", "invalid type: map, expected a sequence"},
      {R"({"requests":[{"model":"m","content":{"parts":[]},"outputDimensionality":3}]})",
       "unknown field `outputDimensionality`, " + listing},
      {R"({"requests":[{"content":{"parts":[]}}]})", "missing field `model`"},
      {R"({"requests":[{"model":"m"}]})", "missing field `content`"},
      {R"({"requests":[{}]})", "missing field `model`"},
      {R"({"requests":[{"model":"m","content":{"parts":[{"text":"a","inline_data":{}}]}}]})",
       "unknown field `inline_data`, expected `text`"},
      {R"({"requests":[{"model":"m","content":{"parts":[{"text":5}]}}]})",
       "invalid type: integer `5`, expected a string"},
      {R"({"requests":[{"model":"m","content":{"parts":["a"]}}]})",
       "invalid type: string \"a\", expected struct GoogleEmbedPart"},
      {R"({"requests":[{"model":"m","content":{"parts":[]},"output_dimensionality":768.0}]})",
       "invalid type: floating point `768.0`, expected u32"},
      {R"({"requests":[["m",{"parts":[]}]]})", "invalid length 2, expected struct GoogleEmbedRequest with 5 elements"},
      {R"({"requests":[],"x":1})", "unknown field `x`, expected `requests`"},
      {R"([])", "invalid length 0, expected struct GoogleBatchEmbedRequest with 1 element"},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<GoogleBatchEmbedRequest>(input, c.json), c.message);
    }
  }
  EXPECT_EQ(google_embed_parts_from_json_value(Json::parse(R"([{"text":"a"},["b"]])")),
            (std::vector<GoogleEmbedPart>{{"a"}, {"b"}}));
}

TEST(EmbeddingBodiesTest, VertexRefusals) {
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"instances":[{"content":"a"}],"parameters":null})", "read"},
      {R"({"instances":[["a"],["a","t"],["a",null,"title"]],"parameters":[true,256]})", "read"},
      {R"({"instances":[],"parameters":{"autoTruncate":true}})", "read"},
      {R"({"instances":[],"parameters":{"auto_truncate":"yes"}})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"instances":[],"parameters":5})", "invalid type: integer `5`, expected struct VertexEmbedParameters"},
      {R"({"instances":[],"parameters":[]})",
       "invalid length 0, expected struct VertexEmbedParameters with 2 elements"},
      {R"({"instances":[],"parameters":[true]})",
       "invalid length 1, expected struct VertexEmbedParameters with 2 elements"},
      {R"({"instances":[{"content":"a","taskType":"x"}]})",
       "unknown field `taskType`, expected one of `content`, `task_type`, `title`"},
      {R"({"instances":[{"title":"a"}]})", "missing field `content`"},
      {R"({"instances":[{"content":null}]})", "invalid type: null, expected a string"},
      {R"({"instances":[[]]})", "invalid length 0, expected struct VertexEmbedInstance with 3 elements"},
      {R"({"parameters":{}})", "missing field `instances`"},
      {R"({"instances":[],"other":1})", "unknown field `other`, expected `instances` or `parameters`"},
      {R"(null)", "invalid type: null, expected struct VertexPredictRequest"},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<VertexPredictRequest>(input, c.json), c.message);
    }
  }
  for (const auto input : kInputs) {
    EXPECT_EQ(message_of<VertexPredictRequest>(input, R"({"instances":[["a",null,null,"x"]]})"), surplus(input, 4, 3));
  }
  const auto parameters = vertex_embed_parameters_from_json_value(Json::parse(R"({"autoTruncate":true})"));
  ASSERT_TRUE(parameters);
  EXPECT_EQ(*parameters, VertexEmbedParameters{});
  EXPECT_FALSE(vertex_embed_parameters_from_json_value(Json()));
}

}  // namespace
}  // namespace velk::drune
