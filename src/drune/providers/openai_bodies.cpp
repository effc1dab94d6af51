#include "drune/providers/openai_bodies.hpp"

namespace velk::drune {
namespace {

constexpr std::size_t kOpenAiBodyStartCapacity = 128;

}  // namespace

std::string write_openai_chat_request_body(const OpenAiChatRequest& request) {
  std::string body;
  body.reserve(kOpenAiBodyStartCapacity);
  write_openai_chat_request_text(request, body);
  return body;
}

std::string write_openai_responses_request_body(const OpenAiResponsesRequest& request) {
  std::string body;
  body.reserve(kOpenAiBodyStartCapacity);
  write_openai_responses_request_text(request, body);
  return body;
}

std::string write_openai_embeddings_request_body(const OpenAiEmbeddingsRequest& request) {
  std::string body;
  body.reserve(kOpenAiBodyStartCapacity);
  record::TextSink sink(body, record::TextSink::Layout::Compact);
  record::Codec<OpenAiEmbeddingsRequest>::write(sink, request);
  return body;
}

}  // namespace velk::drune
