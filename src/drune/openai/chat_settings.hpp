#pragma once

// The generation settings of an OpenAI chat body. They stand at the body's
// top level; every member nobody claims is kept in `extra`.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/openai/fixed_name.hpp"
#include "drune/openai/names.hpp"

namespace velk::drune {

// One stop text or a list of them.
struct OpenAiStop : std::variant<std::string, std::vector<std::string>> {
  using variant::variant;
};

enum class OpenAiModality { Text, Audio };
enum class OpenAiAudioFormat { Wav, Aac, Mp3, Flac, Opus, Pcm16 };
enum class OpenAiBuiltInVoice { Alloy, Ash, Ballad, Coral, Echo, Fable, Nova, Onyx, Sage, Shimmer, Marin, Cedar };

struct OpenAiCustomVoice {
  std::string id;
  friend bool operator==(const OpenAiCustomVoice&, const OpenAiCustomVoice&) = default;
};

struct OpenAiVoice : std::variant<OpenAiBuiltInVoice, OpenAiCustomVoice> {
  using variant::variant;
};

struct OpenAiChatAudio {
  OpenAiVoice voice;
  OpenAiAudioFormat format = OpenAiAudioFormat::Wav;
  friend bool operator==(const OpenAiChatAudio&, const OpenAiChatAudio&) = default;
};

// The one kind of predicted-output part: a text.
struct OpenAiPredictionTextPart {
  std::string text;
  friend bool operator==(const OpenAiPredictionTextPart&, const OpenAiPredictionTextPart&) = default;
};

struct OpenAiPredictionContentPart : std::variant<OpenAiPredictionTextPart> {
  using variant::variant;
};

struct OpenAiPredictionPayload : std::variant<std::string, std::vector<OpenAiPredictionContentPart>> {
  using variant::variant;
};

struct OpenAiPredictionContent {
  FixedName<"content"> kind;  // "type" on the wire
  OpenAiPredictionPayload content;
  friend bool operator==(const OpenAiPredictionContent&, const OpenAiPredictionContent&) = default;
};

struct OpenAiChatSettings {
  std::optional<float> temperature;
  std::optional<float> top_p;
  std::optional<std::uint32_t> max_tokens;
  std::optional<std::uint32_t> max_completion_tokens;
  std::optional<std::uint32_t> n;
  std::optional<OpenAiStop> stop;
  std::optional<float> presence_penalty;
  std::optional<float> frequency_penalty;
  std::optional<std::int64_t> seed;
  std::optional<Json> logit_bias;
  std::optional<std::string> user;
  std::optional<OpenAiReasoningEffort> reasoning_effort;
  std::optional<std::vector<OpenAiModality>> modalities;
  std::optional<OpenAiChatAudio> audio;
  std::optional<OpenAiPredictionContent> prediction;
  std::optional<std::string> prompt_cache_key;
  std::optional<std::string> service_tier;
  std::optional<std::string> safety_identifier;
  std::optional<bool> store;
  std::optional<Json> metadata;
  std::optional<bool> logprobs;
  std::optional<std::uint32_t> top_logprobs;
  Json extra = Json::object();
  friend bool operator==(const OpenAiChatSettings&, const OpenAiChatSettings&) = default;
};

const record::UnionSpec& describe(record::Tag<OpenAiStop>);
const record::Enumeration<OpenAiModality>& describe(record::Tag<OpenAiModality>);
const record::Enumeration<OpenAiAudioFormat>& describe(record::Tag<OpenAiAudioFormat>);
const record::Enumeration<OpenAiBuiltInVoice>& describe(record::Tag<OpenAiBuiltInVoice>);
const record::RecordSpec& describe(record::Tag<OpenAiCustomVoice>);
const record::UnionSpec& describe(record::Tag<OpenAiVoice>);
const record::RecordSpec& describe(record::Tag<OpenAiChatAudio>);
const record::RecordSpec& describe(record::Tag<OpenAiPredictionTextPart>);
const record::UnionSpec& describe(record::Tag<OpenAiPredictionContentPart>);
const record::UnionSpec& describe(record::Tag<OpenAiPredictionPayload>);
const record::RecordSpec& describe(record::Tag<OpenAiPredictionContent>);
const record::RecordSpec& describe(record::Tag<OpenAiChatSettings>);

}  // namespace velk::drune
