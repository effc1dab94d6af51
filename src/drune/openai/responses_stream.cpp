#include "drune/openai/responses_stream.hpp"

#include <algorithm>

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiResponseCreatedEvent>) {
  static const RecordSpec spec("OpenAiResponseCreatedEvent", Unknown::Ignore,
                               {required<&OpenAiResponseCreatedEvent::response>("response")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponseInProgressEvent>) {
  static const RecordSpec spec("OpenAiResponseInProgressEvent", Unknown::Ignore,
                               {required<&OpenAiResponseInProgressEvent::response>("response")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiOutputItemAddedEvent>) {
  static const RecordSpec spec("OpenAiOutputItemAddedEvent", Unknown::Ignore,
                               {required<&OpenAiOutputItemAddedEvent::output_index>("output_index"),
                                required<&OpenAiOutputItemAddedEvent::item>("item")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiOutputTextDeltaEvent>) {
  using E = OpenAiOutputTextDeltaEvent;
  static const RecordSpec spec(
      "OpenAiOutputTextDeltaEvent", Unknown::Ignore,
      {required<&E::item_id>("item_id"), required<&E::output_index>("output_index"), required<&E::delta>("delta")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiOutputTextDoneEvent>) {
  using E = OpenAiOutputTextDoneEvent;
  static const RecordSpec spec(
      "OpenAiOutputTextDoneEvent", Unknown::Ignore,
      {required<&E::item_id>("item_id"), required<&E::output_index>("output_index"), required<&E::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionCallArgumentsDeltaEvent>) {
  using E = OpenAiFunctionCallArgumentsDeltaEvent;
  static const RecordSpec spec("OpenAiFunctionCallArgumentsDeltaEvent", Unknown::Ignore,
                               {required<&E::item_id>("item_id"), required<&E::delta>("delta")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionCallArgumentsDoneEvent>) {
  using E = OpenAiFunctionCallArgumentsDoneEvent;
  static const RecordSpec spec("OpenAiFunctionCallArgumentsDoneEvent", Unknown::Ignore,
                               {required<&E::item_id>("item_id"), required<&E::arguments>("arguments")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponseCompletedEvent>) {
  static const RecordSpec spec("OpenAiResponseCompletedEvent", Unknown::Ignore,
                               {required<&OpenAiResponseCompletedEvent::response>("response")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponseFailedEvent>) {
  static const RecordSpec spec("OpenAiResponseFailedEvent", Unknown::Ignore,
                               {required<&OpenAiResponseFailedEvent::response>("response")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponsesStreamEvent>) {
  using U = OpenAiResponsesStreamEvent;
  static const UnionSpec spec =
      UnionDecl<U>::internally_tagged("OpenAiResponsesStreamEvent", "type")
          .struct_variant<OpenAiResponseCreatedEvent>("response.created", "ResponseCreated")
          .struct_variant<OpenAiResponseInProgressEvent>("response.in_progress", "ResponseInProgress")
          .struct_variant<OpenAiOutputItemAddedEvent>("response.output_item.added", "OutputItemAdded")
          .struct_variant<OpenAiOutputTextDeltaEvent>("response.output_text.delta", "OutputTextDelta")
          .struct_variant<OpenAiOutputTextDoneEvent>("response.output_text.done", "OutputTextDone")
          .struct_variant<OpenAiFunctionCallArgumentsDeltaEvent>("response.function_call_arguments.delta",
                                                                 "FunctionCallArgumentsDelta")
          .struct_variant<OpenAiFunctionCallArgumentsDoneEvent>("response.function_call_arguments.done",
                                                                "FunctionCallArgumentsDone")
          .struct_variant<OpenAiResponseCompletedEvent>("response.completed", "ResponseCompleted")
          .struct_variant<OpenAiResponseFailedEvent>("response.failed", "ResponseFailed");
  return spec;
}

namespace {

bool names_responses_event_kind(std::string_view tag) {
  const auto& tags = describe(Tag<OpenAiResponsesStreamEvent>{}).tags;
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Whether a payload is an event of a kind outside the nine: one JSON object
// whose one "type" member (or array whose first element) is a text naming no
// kind. The scan stops at a tag that names a kind, and a payload whose tag
// it cannot tell is left to the event reader, which refuses it in its own
// words. Past a tag naming no kind, the payload must still be one
// well-formed value with no second "type".
bool is_unknown_responses_event(std::string_view payload) {
  TextSource source(payload, kJsonFlavour);
  Kind kind = Kind::Null;
  try {
    kind = source.peek();
    if (kind == Kind::Object) {
      source.enter_object();
      std::optional<std::string> key;
      while ((key = source.next_key()) && *key != "type") source.skip();
      if (!key || source.peek() != Kind::String) return false;
    } else if (kind == Kind::Array) {
      source.enter_array();
      if (!source.next_element() || source.peek() != Kind::String) return false;
    } else {
      return false;
    }
    if (names_responses_event_kind(source.take_string())) return false;
  } catch (const ReadError&) {
    return false;
  }
  if (kind == Kind::Object) {
    within(source, Container::Object, [&] {
      while (auto key = source.next_key()) {
        if (*key == "type") source.fail_here(duplicate_field("type"));
        source.skip();
      }
      source.leave_object();
    });
  } else {
    within(source, Container::Array, [&] {
      std::size_t elements = 1;
      for (; source.next_element(); ++elements) source.skip();
      source.leave_array(elements);
    });
  }
  source.finish();
  return true;
}

}  // namespace

std::optional<OpenAiResponsesStreamEvent> read_openai_responses_stream_event(std::string_view payload) {
  if (is_unknown_responses_event(payload)) return std::nullopt;
  return read_from_text<OpenAiResponsesStreamEvent>(payload);
}

}  // namespace velk::drune
