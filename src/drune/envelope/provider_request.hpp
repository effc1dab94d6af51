#pragma once

// A rendered native request of any provider dialect: the request kind and the
// native body of that kind. Its JSON form, the envelope, is an object whose
// member `provider` names the kind and whose member `body` holds the body.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "drune/embeddings/google_batch_embed_request.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "drune/embeddings/vertex_predict_request.hpp"
#include "drune/google/generate_content_request.hpp"
#include "drune/kuv/kuv_request.hpp"
#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"
#include "drune/provider_name.hpp"

namespace velk::drune {

// A request for which no typed record exists: the provider it is meant for
// and a body kept exactly as read.
struct RawV1 {
  ProviderName provider;
  Json body;
  friend bool operator==(const RawV1&, const RawV1&) = default;
};

// The kinds in declaration order; the position of a kind is the position of
// its body in ProviderRequest.
enum class ProviderRequestKind {
  OpenAiChatCompletion,
  OpenAiResponses,
  OpenAiEmbeddings,
  AnthropicMessage,
  GeminiGenerateContent,
  GoogleBatchEmbed,
  VertexPredict,
  KuvSystemOne,
  RawV1,
};

inline constexpr std::array<std::string_view, 9> kProviderRequestKindNames{
    "open_ai_chat_completion", "open_ai_responses",       "open_ai_embeddings",
    "anthropic_message",       "gemini_generate_content", "google_batch_embed",
    "vertex_predict",          "kuv_system_one",          "raw_v1",
};

// Appends what readers of the envelope name as expected to `out`:
// "adjacently tagged enum ProviderRequest".
void write_provider_request_expectation(std::string& out);

struct ProviderRequest
    : std::variant<OpenAiChatRequest, OpenAiResponsesRequest, OpenAiEmbeddingsRequest, AnthropicMessagesRequest,
                   GoogleGenerateContentRequest, GoogleBatchEmbedRequest, VertexPredictRequest, KuvRequest, RawV1> {
  using variant::variant;

  // Creating, copying, moving, destroying and comparing a request touches
  // every provider's records; these are compiled once, in
  // provider_request.cpp, not in every user.
  ProviderRequest() noexcept(std::is_nothrow_default_constructible_v<variant>);
  ProviderRequest(const ProviderRequest& other);
  ProviderRequest(ProviderRequest&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  ProviderRequest& operator=(const ProviderRequest& other);
  ProviderRequest& operator=(ProviderRequest&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~ProviderRequest();

  ProviderRequestKind kind() const { return static_cast<ProviderRequestKind>(index()); }
  std::string_view kind_name() const { return kProviderRequestKindNames[index()]; }

  friend bool operator==(const ProviderRequest&, const ProviderRequest&);
};

// The kind a wire name stands for; another name fails with the
// unknown-variant message listing the nine names.
ProviderRequestKind provider_request_kind_from_str(std::string_view name);

// The kind of a `provider` member given as a name, with the member value of
// the one-member object form when there is one (null only).
ProviderRequestKind provider_request_kind_from_json_value(std::string_view name, const std::optional<Json>& value);

// The kind a whole `provider` member names: a name, or an object whose one
// member is a name holding null.
ProviderRequestKind read_provider_request_kind_value(const Json& provider);

// The request of `kind` whose body is `body`: read from the body's JSON value
// as an envelope whose `provider` comes first reads it, or from the buffered
// body as an envelope whose `body` comes first reads it once the kind is
// known. The two differ only where buffered values differ (a tag given as a
// variant's position, the count named by a too-long array).
ProviderRequest read_provider_request_body_value(ProviderRequestKind kind, const Json& body);
ProviderRequest read_provider_request_body_buffered(ProviderRequestKind kind, const record::Content& body);

// Reads and writes the envelope: `provider` before `body` when writing; the
// two members in either order, other members skipped, the kind also as a
// one-member object holding null, and the whole also as the array
// [kind, body] when reading. A body that comes before its kind is held and
// read once the kind is known.
struct ProviderRequestCodec {
  static ProviderRequest read(record::Source& source);
  static void write(record::Sink& sink, const ProviderRequest& request);
};

// Reads an envelope from a JSON value, as a hook's edited request arrives.
ProviderRequest provider_request_from_json_value(const Json& value);
Json provider_request_to_json_value(const ProviderRequest& request);
// Appends the compact JSON text of the envelope to `out`.
void write_provider_request_text(const ProviderRequest& request, std::string& out);

}  // namespace velk::drune

namespace velk::record {
template <>
struct Codec<drune::ProviderRequest> : drune::ProviderRequestCodec {};
}  // namespace velk::record
