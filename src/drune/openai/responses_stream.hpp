#pragma once

// The events of a streamed OpenAI Responses reply, one per "data:" payload,
// tagged by "type". Nine kinds are read: the life of the response, the start
// of an output item, output text and function-call arguments. The service
// sends further kinds (content parts, reasoning, refusals and more); those
// are recognised and passed over, so that a stream is not lost to an event
// the reader has no use for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"
#include "drune/openai/responses_response.hpp"

namespace velk::drune {

struct OpenAiResponseCreatedEvent {
  OpenAiResponsesResponse response;
  friend bool operator==(const OpenAiResponseCreatedEvent&, const OpenAiResponseCreatedEvent&) = default;
};

struct OpenAiResponseInProgressEvent {
  OpenAiResponsesResponse response;
  friend bool operator==(const OpenAiResponseInProgressEvent&, const OpenAiResponseInProgressEvent&) = default;
};

struct OpenAiOutputItemAddedEvent {
  std::uint32_t output_index = 0;
  OpenAiResponseItem item;
  friend bool operator==(const OpenAiOutputItemAddedEvent&, const OpenAiOutputItemAddedEvent&) = default;
};

struct OpenAiOutputTextDeltaEvent {
  std::string item_id;
  std::uint32_t output_index = 0;
  std::string delta;
  friend bool operator==(const OpenAiOutputTextDeltaEvent&, const OpenAiOutputTextDeltaEvent&) = default;
};

struct OpenAiOutputTextDoneEvent {
  std::string item_id;
  std::uint32_t output_index = 0;
  std::string text;
  friend bool operator==(const OpenAiOutputTextDoneEvent&, const OpenAiOutputTextDoneEvent&) = default;
};

struct OpenAiFunctionCallArgumentsDeltaEvent {
  std::string item_id;
  std::string delta;
  friend bool operator==(const OpenAiFunctionCallArgumentsDeltaEvent&,
                         const OpenAiFunctionCallArgumentsDeltaEvent&) = default;
};

struct OpenAiFunctionCallArgumentsDoneEvent {
  std::string item_id;
  std::string arguments;  // JSON text, kept unparsed
  friend bool operator==(const OpenAiFunctionCallArgumentsDoneEvent&,
                         const OpenAiFunctionCallArgumentsDoneEvent&) = default;
};

struct OpenAiResponseCompletedEvent {
  OpenAiResponsesResponse response;
  friend bool operator==(const OpenAiResponseCompletedEvent&, const OpenAiResponseCompletedEvent&) = default;
};

struct OpenAiResponseFailedEvent {
  OpenAiResponsesResponse response;
  friend bool operator==(const OpenAiResponseFailedEvent&, const OpenAiResponseFailedEvent&) = default;
};

struct OpenAiResponsesStreamEvent
    : std::variant<OpenAiResponseCreatedEvent, OpenAiResponseInProgressEvent, OpenAiOutputItemAddedEvent,
                   OpenAiOutputTextDeltaEvent, OpenAiOutputTextDoneEvent, OpenAiFunctionCallArgumentsDeltaEvent,
                   OpenAiFunctionCallArgumentsDoneEvent, OpenAiResponseCompletedEvent, OpenAiResponseFailedEvent> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiResponseCreatedEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiResponseInProgressEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiOutputItemAddedEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiOutputTextDeltaEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiOutputTextDoneEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionCallArgumentsDeltaEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiFunctionCallArgumentsDoneEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiResponseCompletedEvent>);
const record::RecordSpec& describe(record::Tag<OpenAiResponseFailedEvent>);
const record::UnionSpec& describe(record::Tag<OpenAiResponsesStreamEvent>);

// Reads one "data:" payload. An event of a kind outside the nine gives
// nothing: one well-formed JSON object (or array form) whose tag is a text
// naming no kind. Anything else is read as an event, so a malformed payload
// and a malformed event of a known kind fail with the reader's message.
std::optional<OpenAiResponsesStreamEvent> read_openai_responses_stream_event(std::string_view payload);

}  // namespace velk::drune
