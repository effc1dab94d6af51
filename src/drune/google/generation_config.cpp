#include "drune/google/generation_config.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<GoogleThinkingConfig>) {
  using namespace record;
  static const RecordSpec spec("GoogleThinkingConfig", Unknown::Refuse, LeaveOff::Nothing,
                               {
                                   optional<&GoogleThinkingConfig::include_thoughts>("include_thoughts"),
                                   optional<&GoogleThinkingConfig::thinking_budget>("thinking_budget"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleSafetySetting>) {
  using namespace record;
  static const RecordSpec spec("GoogleSafetySetting", Unknown::Refuse,
                               {
                                   required<&GoogleSafetySetting::category>("category"),
                                   required<&GoogleSafetySetting::threshold>("threshold"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleGenerationConfig>) {
  using namespace record;
  using C = GoogleGenerationConfig;
  static const RecordSpec spec("GoogleGenerationConfig", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   optional<&C::temperature>("temperature"),
                                   optional<&C::top_p>("top_p"),
                                   optional<&C::top_k>("top_k"),
                                   optional<&C::candidate_count>("candidate_count"),
                                   optional<&C::max_output_tokens>("max_output_tokens"),
                                   optional<&C::stop_sequences>("stop_sequences"),
                                   optional<&C::response_mime_type>("response_mime_type"),
                                   optional<&C::response_schema>("response_schema"),
                                   optional<&C::presence_penalty>("presence_penalty"),
                                   optional<&C::frequency_penalty>("frequency_penalty"),
                                   optional<&C::seed>("seed"),
                                   optional<&C::response_modalities>("response_modalities"),
                                   optional<&C::thinking_config>("thinking_config"),
                                   optional<&C::speech_config>("speech_config"),
                                   catch_all<&C::extra>(),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleGenerateSettings>) {
  using namespace record;
  using S = GoogleGenerateSettings;
  static const RecordSpec spec("GoogleGenerateSettings", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   optional<&S::generation_config>("generation_config"),
                                   optional<&S::safety_settings>("safety_settings"),
                                   optional<&S::cached_content>("cached_content"),
                                   optional<&S::labels, OptionalCodec<JsonObjectCodec>>("labels"),
                                   catch_all<&S::extra>(),
                               });
  return spec;
}

}  // namespace velk::drune
