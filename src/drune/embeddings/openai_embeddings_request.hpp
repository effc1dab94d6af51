#pragma once

// The native body of an OpenAI embeddings call.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velk::drune {

// What is to be embedded, told apart by shape alone, tried in this order:
// one text, a list of texts, a list of token ids, a list of token-id lists.
// An empty array is therefore an empty list of texts.
struct OpenAiEmbeddingsInput : std::variant<std::string, std::vector<std::string>, std::vector<std::uint32_t>,
                                            std::vector<std::vector<std::uint32_t>>> {
  using variant::variant;
  friend bool operator==(const OpenAiEmbeddingsInput&, const OpenAiEmbeddingsInput&) = default;
};

struct OpenAiEmbeddingsRequest {
  std::string model;
  OpenAiEmbeddingsInput input;
  std::optional<std::string> encoding_format;
  std::optional<std::uint32_t> dimensions;
  std::optional<std::string> user;
  friend bool operator==(const OpenAiEmbeddingsRequest&, const OpenAiEmbeddingsRequest&) = default;
};

const record::UnionSpec& describe(record::Tag<OpenAiEmbeddingsInput>);

const record::RecordSpec& describe(record::Tag<OpenAiEmbeddingsRequest>);

// The embeddings input read from a JSON value.
OpenAiEmbeddingsInput openai_embeddings_input_from_json_value(const Json& value);

}  // namespace velk::drune
