#include "drune/openai/responses_response.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiResponsesInputTokensDetails>) {
  static const RecordSpec spec("OpenAiResponsesInputTokensDetails", Unknown::Ignore,
                               {required<&OpenAiResponsesInputTokensDetails::cached_tokens>("cached_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesOutputTokensDetails>) {
  static const RecordSpec spec("OpenAiResponsesOutputTokensDetails", Unknown::Ignore,
                               {required<&OpenAiResponsesOutputTokensDetails::reasoning_tokens>("reasoning_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesUsage>) {
  using U = OpenAiResponsesUsage;
  static const RecordSpec spec(
      "OpenAiResponsesUsage", Unknown::Ignore,
      {required<&U::input_tokens>("input_tokens"), required<&U::output_tokens>("output_tokens"),
       required<&U::total_tokens>("total_tokens"),
       written_as_null(optional<&U::input_tokens_details>("input_tokens_details")),
       written_as_null(optional<&U::output_tokens_details>("output_tokens_details"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesResponse>) {
  using R = OpenAiResponsesResponse;
  static const RecordSpec spec("OpenAiResponsesResponse", Unknown::Ignore,
                               {required<&R::id>("id"), required<&R::object>("object"), required<&R::model>("model"),
                                required<&R::status>("status"), required<&R::created_at>("created_at"),
                                required<&R::output>("output"), written_as_null(optional<&R::usage>("usage")),
                                written_as_null(optional<&R::previous_response_id>("previous_response_id"))});
  return spec;
}

}  // namespace velk::drune
