#pragma once

// The bodies the OpenAI client posts: the request written as it is, as
// compact JSON text (the record writers' text form: members in declared
// order, absent ones left out but for the few written as null, settings and
// their `extra` entries at the body's level, single-precision numbers in
// their shortest form). The client adds, drops and changes nothing, not
// even `stream`. Writing the same request twice gives the same bytes. A
// value that cannot be written fails with Decode "openai" (the writer's
// text).

#include <string>

#include "drune/embeddings/openai_embeddings_request.hpp"
#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"

namespace velk::drune {

std::string write_openai_chat_request_body(const OpenAiChatRequest& request);
std::string write_openai_responses_request_body(const OpenAiResponsesRequest& request);
// {"model":...,"input":...} and then "encoding_format", "dimensions" and
// "user" when set (never as null); the input as a text, a list of texts, a
// list of token ids or a list of token-id lists.
std::string write_openai_embeddings_request_body(const OpenAiEmbeddingsRequest& request);

}  // namespace velk::drune
