#include "drune/google/generate_content_response.hpp"

namespace velk::drune {

using namespace velk::record;

const Enumeration<GoogleFinishReason>& describe(Tag<GoogleFinishReason>) {
  using R = GoogleFinishReason;
  static const Enumeration<R> spec("GoogleFinishReason", {{R::Stop, "STOP"},
                                                          {R::MaxTokens, "MAX_TOKENS"},
                                                          {R::Safety, "SAFETY"},
                                                          {R::Recitation, "RECITATION"},
                                                          {R::Language, "LANGUAGE"},
                                                          {R::Other, "OTHER"},
                                                          {R::Blocklist, "BLOCKLIST"},
                                                          {R::ProhibitedContent, "PROHIBITED_CONTENT"},
                                                          {R::Spii, "SPII"},
                                                          {R::MalformedFunctionCall, "MALFORMED_FUNCTION_CALL"},
                                                          {R::FinishReasonUnspecified, "FINISH_REASON_UNSPECIFIED"}});
  return spec;
}

const RecordSpec& describe(Tag<GoogleAnswerContent>) {
  static const RecordSpec spec(
      "GoogleAnswerContent", Unknown::Refuse,
      {optional<&GoogleAnswerContent::role>("role"), defaulted<&GoogleAnswerContent::parts>("parts")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleSafetyRating>) {
  static const RecordSpec spec(
      "GoogleSafetyRating", Unknown::Ignore,
      {required<&GoogleSafetyRating::category>("category"), required<&GoogleSafetyRating::probability>("probability"),
       written_as_null(optional<&GoogleSafetyRating::blocked>("blocked"))});
  return spec;
}

const RecordSpec& describe(Tag<GoogleCandidate>) {
  using C = GoogleCandidate;
  static const RecordSpec spec(
      "GoogleCandidate", Unknown::Ignore,
      {defaulted<&C::content>("content"),
       also_named(written_as_null(optional<&C::finish_reason>("finish_reason")), "finishReason"),
       written_as_null(optional<&C::index>("index")),
       also_named(defaulted<&C::safety_ratings>("safety_ratings"), "safetyRatings"),
       also_named(written_as_null(optional<&C::citation_metadata>("citation_metadata")), "citationMetadata"),
       also_named(written_as_null(optional<&C::grounding_metadata>("grounding_metadata")), "groundingMetadata"),
       also_named(written_as_null(optional<&C::avg_logprobs>("avg_logprobs")), "avgLogprobs")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleUsageMetadata>) {
  using U = GoogleUsageMetadata;
  static const RecordSpec spec(
      "GoogleUsageMetadata", Unknown::Ignore,
      {also_named(defaulted<&U::prompt_token_count>("prompt_token_count"), "promptTokenCount"),
       also_named(defaulted<&U::candidates_token_count>("candidates_token_count"), "candidatesTokenCount"),
       also_named(defaulted<&U::total_token_count>("total_token_count"), "totalTokenCount"),
       also_named(defaulted<&U::cached_content_token_count>("cached_content_token_count"), "cachedContentTokenCount"),
       also_named(defaulted<&U::thoughts_token_count>("thoughts_token_count"), "thoughtsTokenCount")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleGenerateContentResponse>) {
  using R = GoogleGenerateContentResponse;
  static const RecordSpec spec(
      "GoogleGenerateContentResponse", Unknown::Refuse,
      {defaulted<&R::candidates>("candidates"),
       also_named(written_as_null(optional<&R::usage_metadata>("usage_metadata")), "usageMetadata"),
       also_named(written_as_null(optional<&R::model_version>("model_version")), "modelVersion"),
       also_named(written_as_null(optional<&R::prompt_feedback>("prompt_feedback")), "promptFeedback"),
       also_named(optional<&R::response_id>("response_id"), "responseId"),
       also_named(optional<&R::create_time>("create_time"), "createTime")});
  return spec;
}

GoogleGenerateContentResponse read_gemini_response(std::string_view text) {
  return read_from_text<GoogleGenerateContentResponse>(text);
}

}  // namespace velk::drune
