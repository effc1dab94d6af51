#include "drune/gateway/error_envelopes.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiError>) {
  static const RecordSpec spec("OpenAiError", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {required<&OpenAiError::message>("message"), required<&OpenAiError::kind>("type"),
                                optional<&OpenAiError::param>("param"), optional<&OpenAiError::code>("code")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiErrorEnvelope>) {
  static const RecordSpec spec("OpenAiErrorEnvelope", Unknown::Ignore,
                               {required<&OpenAiErrorEnvelope::error>("error")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicError>) {
  static const RecordSpec spec("AnthropicError", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {required<&AnthropicError::kind>("type"), required<&AnthropicError::message>("message"),
                                optional<&AnthropicError::code>("code")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicErrorEnvelope>) {
  static const RecordSpec spec(
      "AnthropicErrorEnvelope", Unknown::Ignore,
      {required<&AnthropicErrorEnvelope::kind>("type"), required<&AnthropicErrorEnvelope::error>("error")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleErrorInfo>) {
  static const RecordSpec spec("GoogleErrorInfo", Unknown::Ignore,
                               {required<&GoogleErrorInfo::kind>("@type"), required<&GoogleErrorInfo::reason>("reason"),
                                required<&GoogleErrorInfo::domain>("domain")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleError>) {
  static const RecordSpec spec("GoogleError", Unknown::Ignore,
                               {required<&GoogleError::code>("code"), required<&GoogleError::message>("message"),
                                required<&GoogleError::status>("status"), required<&GoogleError::details>("details")});
  return spec;
}

const RecordSpec& describe(Tag<GoogleErrorEnvelope>) {
  static const RecordSpec spec("GoogleErrorEnvelope", Unknown::Ignore,
                               {required<&GoogleErrorEnvelope::error>("error")});
  return spec;
}

}  // namespace velk::drune
