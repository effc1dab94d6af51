#include "drune/openai/chat_response.hpp"

namespace velk::drune {

using namespace velk::record;

// Live replies send a list the choice has nothing for as null
// ("refusal": null beside the content's tokens): null reads as empty.
const RecordSpec& describe(Tag<OpenAiChatLogprobs>) {
  using Entries = NullAsDefaultCodec<Codec<std::vector<Json>>>;
  static const RecordSpec spec("OpenAiChatLogprobs", Unknown::Ignore,
                               {defaulted<&OpenAiChatLogprobs::content, Entries>("content"),
                                defaulted<&OpenAiChatLogprobs::refusal, Entries>("refusal")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatChoice>) {
  static const RecordSpec spec(
      "OpenAiChatChoice", Unknown::Ignore,
      {required<&OpenAiChatChoice::index>("index"), required<&OpenAiChatChoice::message>("message"),
       written_as_null(optional<&OpenAiChatChoice::finish_reason>("finish_reason")),
       written_as_null(optional<&OpenAiChatChoice::logprobs>("logprobs"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiPromptTokensDetails>) {
  using D = OpenAiPromptTokensDetails;
  static const RecordSpec spec(
      "OpenAiPromptTokensDetails", Unknown::Ignore,
      {defaulted<&D::audio_tokens>("audio_tokens"), defaulted<&D::cached_tokens>("cached_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiCompletionTokensDetails>) {
  using D = OpenAiCompletionTokensDetails;
  static const RecordSpec spec(
      "OpenAiCompletionTokensDetails", Unknown::Ignore,
      {defaulted<&D::accepted_prediction_tokens>("accepted_prediction_tokens"),
       defaulted<&D::audio_tokens>("audio_tokens"), defaulted<&D::reasoning_tokens>("reasoning_tokens"),
       defaulted<&D::rejected_prediction_tokens>("rejected_prediction_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiUsage>) {
  static const RecordSpec spec(
      "OpenAiUsage", Unknown::Ignore,
      {required<&OpenAiUsage::prompt_tokens>("prompt_tokens"),
       required<&OpenAiUsage::completion_tokens>("completion_tokens"),
       required<&OpenAiUsage::total_tokens>("total_tokens"),
       written_as_null(optional<&OpenAiUsage::prompt_tokens_details>("prompt_tokens_details")),
       written_as_null(optional<&OpenAiUsage::completion_tokens_details>("completion_tokens_details"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatResponse>) {
  static const RecordSpec spec(
      "OpenAiChatResponse", Unknown::Ignore,
      {required<&OpenAiChatResponse::id>("id"), required<&OpenAiChatResponse::object>("object"),
       required<&OpenAiChatResponse::created>("created"), required<&OpenAiChatResponse::model>("model"),
       required<&OpenAiChatResponse::choices>("choices"),
       written_as_null(optional<&OpenAiChatResponse::usage>("usage")),
       written_as_null(optional<&OpenAiChatResponse::system_fingerprint>("system_fingerprint")),
       written_as_null(optional<&OpenAiChatResponse::service_tier>("service_tier"))});
  return spec;
}

}  // namespace velk::drune
