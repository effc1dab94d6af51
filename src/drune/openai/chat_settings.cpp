#include "drune/openai/chat_settings.hpp"

namespace velk::drune {

using namespace velk::record;

const UnionSpec& describe(Tag<OpenAiStop>) {
  static const UnionSpec spec = UnionDecl<OpenAiStop>::untagged("OpenAiStop")
                                    .variant<std::string>("One")
                                    .variant<std::vector<std::string>>("Many");
  return spec;
}

const Enumeration<OpenAiModality>& describe(Tag<OpenAiModality>) {
  static const Enumeration<OpenAiModality> spec("OpenAiModality",
                                                {{OpenAiModality::Text, "text"}, {OpenAiModality::Audio, "audio"}});
  return spec;
}

const Enumeration<OpenAiAudioFormat>& describe(Tag<OpenAiAudioFormat>) {
  using E = OpenAiAudioFormat;
  static const Enumeration<E> spec(
      "OpenAiAudioFormat",
      {{E::Wav, "wav"}, {E::Aac, "aac"}, {E::Mp3, "mp3"}, {E::Flac, "flac"}, {E::Opus, "opus"}, {E::Pcm16, "pcm16"}});
  return spec;
}

const Enumeration<OpenAiBuiltInVoice>& describe(Tag<OpenAiBuiltInVoice>) {
  using E = OpenAiBuiltInVoice;
  static const Enumeration<E> spec("OpenAiBuiltInVoice", {{E::Alloy, "alloy"},
                                                          {E::Ash, "ash"},
                                                          {E::Ballad, "ballad"},
                                                          {E::Coral, "coral"},
                                                          {E::Echo, "echo"},
                                                          {E::Fable, "fable"},
                                                          {E::Nova, "nova"},
                                                          {E::Onyx, "onyx"},
                                                          {E::Sage, "sage"},
                                                          {E::Shimmer, "shimmer"},
                                                          {E::Marin, "marin"},
                                                          {E::Cedar, "cedar"}});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiCustomVoice>) {
  static const RecordSpec spec("OpenAiCustomVoice", Unknown::Refuse, {required<&OpenAiCustomVoice::id>("id")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiVoice>) {
  static const UnionSpec spec = UnionDecl<OpenAiVoice>::untagged("OpenAiVoice")
                                    .variant<OpenAiBuiltInVoice>("BuiltIn")
                                    .variant<OpenAiCustomVoice>("Custom");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatAudio>) {
  static const RecordSpec spec(
      "OpenAiChatAudio", Unknown::Refuse,
      {required<&OpenAiChatAudio::voice>("voice"), required<&OpenAiChatAudio::format>("format")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiPredictionTextPart>) {
  static const RecordSpec spec("OpenAiPredictionTextPart", Unknown::Refuse,
                               {required<&OpenAiPredictionTextPart::text>("text")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiPredictionContentPart>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiPredictionContentPart>::internally_tagged("OpenAiPredictionContentPart", "type")
          .struct_variant<OpenAiPredictionTextPart>("text", "Text");
  return spec;
}

const UnionSpec& describe(Tag<OpenAiPredictionPayload>) {
  static const UnionSpec spec = UnionDecl<OpenAiPredictionPayload>::untagged("OpenAiPredictionPayload")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<OpenAiPredictionContentPart>>("Parts");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiPredictionContent>) {
  static const RecordSpec spec(
      "OpenAiPredictionContent", Unknown::Refuse,
      {required<&OpenAiPredictionContent::kind>("type"), required<&OpenAiPredictionContent::content>("content")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiChatSettings>) {
  using S = OpenAiChatSettings;
  using JsonObject = OptionalCodec<JsonObjectCodec>;
  static const RecordSpec spec("OpenAiChatSettings", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {optional<&S::temperature>("temperature"),
                                optional<&S::top_p>("top_p"),
                                optional<&S::max_tokens>("max_tokens"),
                                optional<&S::max_completion_tokens>("max_completion_tokens"),
                                optional<&S::n>("n"),
                                optional<&S::stop>("stop"),
                                optional<&S::presence_penalty>("presence_penalty"),
                                optional<&S::frequency_penalty>("frequency_penalty"),
                                optional<&S::seed>("seed"),
                                optional<&S::logit_bias, JsonObject>("logit_bias"),
                                optional<&S::user>("user"),
                                optional<&S::reasoning_effort>("reasoning_effort"),
                                optional<&S::modalities>("modalities"),
                                optional<&S::audio>("audio"),
                                optional<&S::prediction>("prediction"),
                                optional<&S::prompt_cache_key>("prompt_cache_key"),
                                optional<&S::service_tier>("service_tier"),
                                optional<&S::safety_identifier>("safety_identifier"),
                                optional<&S::store>("store"),
                                optional<&S::metadata, JsonObject>("metadata"),
                                optional<&S::logprobs>("logprobs"),
                                optional<&S::top_logprobs>("top_logprobs"),
                                catch_all<&S::extra>()});
  return spec;
}

}  // namespace velk::drune
