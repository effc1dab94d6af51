#pragma once

// The request-level settings of a Gemini generate-content body. The settings
// have no key of their own: their members stand beside the body's members,
// and every member nobody models is kept in `extra`, as is every member of
// `generation_config` that the generation config does not model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"

namespace velk::drune {

struct GoogleThinkingConfig {
  std::optional<bool> include_thoughts;
  std::optional<std::int32_t> thinking_budget;
  friend bool operator==(const GoogleThinkingConfig&, const GoogleThinkingConfig&) = default;
};

struct GoogleSafetySetting {
  std::string category;
  std::string threshold;
  friend bool operator==(const GoogleSafetySetting&, const GoogleSafetySetting&) = default;
};

struct GoogleGenerationConfig {
  std::optional<float> temperature;
  std::optional<float> top_p;
  std::optional<std::uint32_t> top_k;
  std::optional<std::uint32_t> candidate_count;
  std::optional<std::uint32_t> max_output_tokens;
  std::optional<std::vector<std::string>> stop_sequences;
  std::optional<std::string> response_mime_type;
  std::optional<Json> response_schema;
  std::optional<float> presence_penalty;
  std::optional<float> frequency_penalty;
  std::optional<std::int64_t> seed;
  std::optional<std::vector<std::string>> response_modalities;
  std::optional<GoogleThinkingConfig> thinking_config;
  std::optional<Json> speech_config;
  Json extra = Json::object();
  friend bool operator==(const GoogleGenerationConfig&, const GoogleGenerationConfig&) = default;
};

struct GoogleGenerateSettings {
  std::optional<GoogleGenerationConfig> generation_config;
  std::optional<std::vector<GoogleSafetySetting>> safety_settings;
  std::optional<std::string> cached_content;
  std::optional<Json> labels;  // a JSON object
  Json extra = Json::object();
  friend bool operator==(const GoogleGenerateSettings&, const GoogleGenerateSettings&) = default;
};

inline const record::RecordSpec& describe(record::Tag<GoogleThinkingConfig>) {
  using namespace record;
  static const RecordSpec spec("GoogleThinkingConfig", Unknown::Refuse,
                               {
                                   optional<&GoogleThinkingConfig::include_thoughts>("include_thoughts"),
                                   optional<&GoogleThinkingConfig::thinking_budget>("thinking_budget"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleSafetySetting>) {
  using namespace record;
  static const RecordSpec spec("GoogleSafetySetting", Unknown::Refuse,
                               {
                                   required<&GoogleSafetySetting::category>("category"),
                                   required<&GoogleSafetySetting::threshold>("threshold"),
                               });
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<GoogleGenerationConfig>) {
  using namespace record;
  using C = GoogleGenerationConfig;
  static const RecordSpec spec("GoogleGenerationConfig", Unknown::Ignore,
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

inline const record::RecordSpec& describe(record::Tag<GoogleGenerateSettings>) {
  using namespace record;
  using S = GoogleGenerateSettings;
  static const RecordSpec spec("GoogleGenerateSettings", Unknown::Ignore,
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
