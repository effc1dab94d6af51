#include "drune/providers/openai_bodies.hpp"

#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kOpenAiBodiesProvider = "openai";

}  // namespace

std::string write_openai_chat_request_body(const OpenAiChatRequest& request) {
  return written_request_body(kOpenAiBodiesProvider,
                              [&request](std::string& out) { write_openai_chat_request_text(request, out); });
}

std::string write_openai_responses_request_body(const OpenAiResponsesRequest& request) {
  return written_request_body(kOpenAiBodiesProvider,
                              [&request](std::string& out) { write_openai_responses_request_text(request, out); });
}

std::string write_openai_embeddings_request_body(const OpenAiEmbeddingsRequest& request) {
  return written_request_body(kOpenAiBodiesProvider, [&request](std::string& out) {
    record::TextSink sink(out, record::TextSink::Layout::Compact);
    record::Codec<OpenAiEmbeddingsRequest>::write(sink, request);
  });
}

}  // namespace velk::drune
