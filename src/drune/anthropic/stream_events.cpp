#include "drune/anthropic/stream_events.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<AnthropicTextDelta>) {
  static const RecordSpec spec("AnthropicTextDelta", Unknown::Ignore, {required<&AnthropicTextDelta::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicInputJsonDelta>) {
  static const RecordSpec spec("AnthropicInputJsonDelta", Unknown::Ignore,
                               {required<&AnthropicInputJsonDelta::partial_json>("partial_json")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicThinkingDelta>) {
  static const RecordSpec spec("AnthropicThinkingDelta", Unknown::Ignore,
                               {required<&AnthropicThinkingDelta::thinking>("thinking")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicSignatureDelta>) {
  static const RecordSpec spec("AnthropicSignatureDelta", Unknown::Ignore,
                               {required<&AnthropicSignatureDelta::signature>("signature")});
  return spec;
}

const UnionSpec& describe(Tag<AnthropicDelta>) {
  static const UnionSpec spec = UnionDecl<AnthropicDelta>::internally_tagged("AnthropicDelta", "type")
                                    .struct_variant<AnthropicTextDelta>("text_delta", "TextDelta")
                                    .struct_variant<AnthropicInputJsonDelta>("input_json_delta", "InputJsonDelta")
                                    .struct_variant<AnthropicThinkingDelta>("thinking_delta", "ThinkingDelta")
                                    .struct_variant<AnthropicSignatureDelta>("signature_delta", "SignatureDelta");
  return spec;
}

// Named in reader messages as the usage record it stands for.
const RecordSpec& describe(Tag<AnthropicMessageDeltaUsage>) {
  using U = AnthropicMessageDeltaUsage;
  static const RecordSpec spec(
      "AnthropicUsage", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {optional<&U::input_tokens>("input_tokens"), required<&U::output_tokens>("output_tokens"),
       defaulted<&U::cache_creation_input_tokens>("cache_creation_input_tokens"),
       defaulted<&U::cache_read_input_tokens>("cache_read_input_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessageDeltaFields>) {
  static const RecordSpec spec("AnthropicMessageDeltaFields", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {optional<&AnthropicMessageDeltaFields::stop_reason>("stop_reason"),
                                optional<&AnthropicMessageDeltaFields::stop_sequence>("stop_sequence")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessageStartEvent>) {
  static const RecordSpec spec("AnthropicMessageStartEvent", Unknown::Ignore,
                               {required<&AnthropicMessageStartEvent::message>("message")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicContentBlockStartEvent>) {
  using E = AnthropicContentBlockStartEvent;
  static const RecordSpec spec("AnthropicContentBlockStartEvent", Unknown::Ignore,
                               {required<&E::index>("index"), required<&E::content_block>("content_block")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicContentBlockDeltaEvent>) {
  using E = AnthropicContentBlockDeltaEvent;
  static const RecordSpec spec("AnthropicContentBlockDeltaEvent", Unknown::Ignore,
                               {required<&E::index>("index"), required<&E::delta>("delta")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicContentBlockStopEvent>) {
  static const RecordSpec spec("AnthropicContentBlockStopEvent", Unknown::Ignore,
                               {required<&AnthropicContentBlockStopEvent::index>("index")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicMessageDeltaEvent>) {
  using E = AnthropicMessageDeltaEvent;
  static const RecordSpec spec("AnthropicMessageDeltaEvent", Unknown::Ignore,
                               {required<&E::delta>("delta"), required<&E::usage>("usage")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicErrorEvent>) {
  static const RecordSpec spec("AnthropicErrorEvent", Unknown::Ignore,
                               {required<&AnthropicErrorEvent::error>("error")});
  return spec;
}

const UnionSpec& describe(Tag<AnthropicStreamEvent>) {
  static const UnionSpec spec =
      UnionDecl<AnthropicStreamEvent>::internally_tagged("AnthropicStreamEvent", "type")
          .struct_variant<AnthropicMessageStartEvent>("message_start", "MessageStart")
          .struct_variant<AnthropicContentBlockStartEvent>("content_block_start", "ContentBlockStart")
          .unit_variant<AnthropicPingEvent>("ping", "Ping")
          .struct_variant<AnthropicContentBlockDeltaEvent>("content_block_delta", "ContentBlockDelta")
          .struct_variant<AnthropicContentBlockStopEvent>("content_block_stop", "ContentBlockStop")
          .struct_variant<AnthropicMessageDeltaEvent>("message_delta", "MessageDelta")
          .unit_variant<AnthropicMessageStopEvent>("message_stop", "MessageStop")
          .struct_variant<AnthropicErrorEvent>("error", "Error");
  return spec;
}

}  // namespace velk::drune
