// A provider's whole reply: the reply records the provider clients read, the
// dialect recognition of a response given as a value, and the model
// gateway's answers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "client/auth/token_response.hpp"
#include "drune/anthropic/messages_response.hpp"
#include "drune/embeddings/google_batch_embed_response.hpp"
#include "drune/embeddings/openai_embeddings_response.hpp"
#include "drune/embeddings/vertex_predict_response.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/gateway/gateway_answer.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/google_auth/token_json.hpp"
#include "drune/kuv/kuv_response.hpp"
#include "drune/openai/chat_response.hpp"
#include "drune/openai/responses_response.hpp"
#include "drune/providers/provider_error.hpp"
#include "fuzz_input.hpp"

namespace {

template <class Record>
void read_record(std::string_view reply) {
  try {
    velk::record::read_from_text<Record>(reply);
  } catch (const velk::ReadError&) {
  }
}

void read_gateway_answer(velk::drune::GatewayDialect dialect, std::string_view reply) {
  try {
    velk::drune::decode_gateway_answer(dialect, reply);
  } catch (const velk::drune::ProviderError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace drune = velk::drune;
  const std::string_view reply = velk::fuzz::input_text(data, size);
  read_record<drune::OpenAiChatResponse>(reply);
  read_record<drune::OpenAiResponsesResponse>(reply);
  read_record<drune::OpenAiEmbeddingsResponse>(reply);
  read_record<drune::AnthropicMessagesResponse>(reply);
  read_record<drune::GoogleGenerateContentResponse>(reply);
  read_record<drune::GoogleBatchEmbedResponse>(reply);
  read_record<drune::VertexPredictResponse>(reply);
  read_record<drune::KuvResponse>(reply);
  read_record<velk::client::TokenResponse>(reply);
  try {
    drune::read_token_json(reply);
  } catch (const velk::ReadError&) {
  }
  for (const drune::GatewayDialect dialect :
       {drune::GatewayDialect::OpenAiChat, drune::GatewayDialect::OpenAiResponses,
        drune::GatewayDialect::AnthropicMessages, drune::GatewayDialect::GoogleGenerateContent,
        drune::GatewayDialect::KuvSystemOne}) {
    read_gateway_answer(dialect, reply);
  }
  try {
    drune::read_provider_response(velk::json::parse_json_text(reply));
  } catch (const velk::ReadError&) {
  }
  return 0;
}
