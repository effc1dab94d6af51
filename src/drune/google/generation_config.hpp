#pragma once

// The request-level settings of a Gemini generate-content body. The settings
// have no key of their own: their members stand beside the body's members,
// and every member nobody models is kept in `extra`, as is every member of
// `generation_config` that the generation config does not model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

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

const record::RecordSpec& describe(record::Tag<GoogleThinkingConfig>);

const record::RecordSpec& describe(record::Tag<GoogleSafetySetting>);

const record::RecordSpec& describe(record::Tag<GoogleGenerationConfig>);

const record::RecordSpec& describe(record::Tag<GoogleGenerateSettings>);

}  // namespace velk::drune
