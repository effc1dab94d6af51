#pragma once

// The native answer of a provider, one form per dialect, holding that
// dialect's reply record; a reply no typed record holds is kept as its JSON
// text.

#include <string>
#include <type_traits>
#include <variant>

#include "base/value/json.hpp"
#include "drune/anthropic/messages_response.hpp"
#include "drune/embeddings/google_batch_embed_response.hpp"
#include "drune/embeddings/openai_embeddings_response.hpp"
#include "drune/embeddings/vertex_predict_response.hpp"
#include "drune/envelope/raw_json_text.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/kuv/kuv_response.hpp"
#include "drune/openai/chat_response.hpp"
#include "drune/openai/responses_response.hpp"
#include "drune/provider_name.hpp"

namespace velk::drune {

struct ProviderResponse : std::variant<OpenAiChatResponse, OpenAiResponsesResponse, OpenAiEmbeddingsResponse,
                                       AnthropicMessagesResponse, GoogleGenerateContentResponse,
                                       GoogleBatchEmbedResponse, VertexPredictResponse, KuvResponse, RawJsonText> {
  using variant::variant;
  // Creating, copying, moving, destroying and comparing a response touches
  // every dialect's records; these are compiled once, in
  // provider_response.cpp, not in every user.
  ProviderResponse() noexcept(std::is_nothrow_default_constructible_v<variant>);
  ProviderResponse(const ProviderResponse& other);
  ProviderResponse(ProviderResponse&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  ProviderResponse& operator=(const ProviderResponse& other);
  ProviderResponse& operator=(ProviderResponse&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~ProviderResponse();
  friend bool operator==(const ProviderResponse&, const ProviderResponse&);
};

// Recognises the dialect of a response given as a JSON value: the first of
// the typed forms, in the order of ProviderResponse, whose record reads the
// value; else the value's compact text. Nothing names the dialect, and no
// reading failure is reported.
ProviderResponse read_provider_response(const Json& value);

// The default provider of the response's dialect: openai for the three
// OpenAI forms, anthropic, google for generateContent (a Vertex AI
// generateContent answer has that form too) and batch embeddings, vertex for
// Vertex predictions, kuv, and the custom name "raw" for a raw answer.
ProviderName provider_response_provider_name(const ProviderResponse& response);

// Writes a response as the record of its dialect, with no envelope and no
// variant name; a raw answer as the value of its stored text. Only written:
// a response is read back by recognising its dialect (read_provider_response).
struct ProviderResponseCodec {
  static void write(record::Sink& sink, const ProviderResponse& response);
};

// Appends the compact JSON text of the response to `out`; a raw answer's
// stored text byte for byte.
void write_provider_response_text(const ProviderResponse& response, std::string& out);

}  // namespace velk::drune
