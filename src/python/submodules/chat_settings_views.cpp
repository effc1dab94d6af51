// The OpenAI Chat settings views of velk.prompt: the chat settings with
// their stop, audio and prediction records, the response format and the
// stream options. Plain fields come from the records' declarations.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/text/debug.hpp"
#include "base/variant/variant_table.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/chat_request_views.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using SetKind = ChatPartKind;
template <SetKind K>
using SetView = ChatPartView<K>;

template <SetKind K>
const drune::OpenAiChatRequest& chat_set_request(const SetView<K>& view) {
  const auto* body = std::get_if<drune::OpenAiChatRequest>(view.request.get());
  if (body == nullptr) throw Panic("internal error: entered unreachable code");
  return *body;
}

template <SetKind K>
const drune::OpenAiChatSettings& chat_set_settings(const SetView<K>& view) {
  return chat_set_request(view).settings;
}

// A present optional member, or the stop of a broken walk.
template <class Value>
const Value& chat_set_present(const std::optional<Value>& member) {
  if (!member) throw Panic("guarded");
  return *member;
}

const drune::OpenAiStop& chat_set_stop(const SetView<SetKind::Stop>& view) {
  return chat_set_present(chat_set_settings(view).stop);
}
template <SetKind K>
const drune::OpenAiChatAudio& chat_set_audio(const SetView<K>& view) {
  return chat_set_present(chat_set_settings(view).audio);
}
const drune::OpenAiVoice& chat_set_voice(const SetView<SetKind::Voice>& view) { return chat_set_audio(view).voice; }

// The prediction of a request of another kind is as absent as a missing one.
template <SetKind K>
const drune::OpenAiPredictionContent& chat_set_prediction(const SetView<K>& view) {
  const auto* body = std::get_if<drune::OpenAiChatRequest>(view.request.get());
  if (body == nullptr) throw Panic("guarded");
  return chat_set_present(body->settings.prediction);
}

const drune::OpenAiStreamOptions& chat_set_stream_options(const SetView<SetKind::StreamOptions>& view) {
  return chat_set_present(chat_set_request(view).stream_options);
}
template <SetKind K>
const drune::OpenAiResponseFormat& chat_set_response_format(const SetView<K>& view) {
  return chat_set_present(chat_set_request(view).response_format);
}
const drune::OpenAiJsonSchema& chat_set_json_schema(const SetView<SetKind::JsonSchema>& view) {
  const auto* format = std::get_if<drune::OpenAiJsonSchemaFormat>(&chat_set_response_format(view));
  if (format == nullptr) throw Panic("internal error: entered unreachable code");
  return format->json_schema;
}

template <SetKind To, SetKind From>
Ref chat_set_child(const SetView<From>& view, std::size_t index = 0) {
  return new_instance(SetView<To>{view.request, index});
}

// The variant name of a value among `names`, in variant order.
template <class Variant, std::size_t N>
std::string chat_set_kind(const Variant& value, const std::array<const char*, N>& names) {
  return names[value.index()];
}

// --- OpenAiChatSettings -----------------------------------------------------

Ref chat_set_stop_view(const SetView<SetKind::Settings>& view) {
  return optional_view(chat_set_settings(view).stop, [&] { return chat_set_child<SetKind::Stop>(view); });
}
Ref chat_set_audio_view(const SetView<SetKind::Settings>& view) {
  return optional_view(chat_set_settings(view).audio, [&] { return chat_set_child<SetKind::Audio>(view); });
}
Ref chat_set_prediction_view(const SetView<SetKind::Settings>& view) {
  return optional_view(chat_set_settings(view).prediction, [&] { return chat_set_child<SetKind::Prediction>(view); });
}
Ref chat_set_extra(const SetView<SetKind::Settings>& view) {
  return view_json_into_python(chat_set_settings(view).extra);
}

// --- OpenAiStop -------------------------------------------------------------

constexpr auto kChatSetStopKinds =
    variant_table<drune::OpenAiStop>(variant_row<std::string>("one"), variant_row<std::vector<std::string>>("many"));

std::string chat_set_stop_kind(const SetView<SetKind::Stop>& view) {
  return chat_set_kind(chat_set_stop(view), kChatSetStopKinds);
}
std::string chat_set_stop_one(const SetView<SetKind::Stop>& view) {
  const auto* one = std::get_if<std::string>(&chat_set_stop(view));
  if (one == nullptr) raise_wrong_variant("one", chat_set_stop_kind(view));
  return *one;
}
std::vector<std::string> chat_set_stop_many(const SetView<SetKind::Stop>& view) {
  const auto* many = std::get_if<std::vector<std::string>>(&chat_set_stop(view));
  if (many == nullptr) raise_wrong_variant("many", chat_set_stop_kind(view));
  return *many;
}
std::string chat_set_stop_repr(const SetView<SetKind::Stop>& view) {
  return "OpenAiStop(kind=" + text::debug_quoted(chat_set_stop_kind(view)) + ")";
}

// --- OpenAiChatAudio and OpenAiVoice ----------------------------------------

Ref chat_set_voice_view(const SetView<SetKind::Audio>& view) {
  chat_set_audio(view);
  return chat_set_child<SetKind::Voice>(view);
}

constexpr auto kChatSetVoiceKinds = variant_table<drune::OpenAiVoice>(
    variant_row<drune::OpenAiBuiltInVoice>("built_in"), variant_row<drune::OpenAiCustomVoice>("custom"));

std::string chat_set_voice_kind(const SetView<SetKind::Voice>& view) {
  return chat_set_kind(chat_set_voice(view), kChatSetVoiceKinds);
}
Ref chat_set_voice_built_in(const SetView<SetKind::Voice>& view) {
  const auto* voice = std::get_if<drune::OpenAiBuiltInVoice>(&chat_set_voice(view));
  if (voice == nullptr) raise_wrong_variant("built_in", chat_set_voice_kind(view));
  return written_value_into_python(*voice);
}
std::string chat_set_voice_custom(const SetView<SetKind::Voice>& view) {
  const auto* voice = std::get_if<drune::OpenAiCustomVoice>(&chat_set_voice(view));
  if (voice == nullptr) raise_wrong_variant("custom", chat_set_voice_kind(view));
  return voice->id;
}
std::string chat_set_voice_repr(const SetView<SetKind::Voice>& view) {
  return "OpenAiVoice(kind=" + text::debug_quoted(chat_set_voice_kind(view)) + ")";
}

// --- OpenAiPredictionContent, its payload and parts -------------------------

std::string chat_set_prediction_kind(const SetView<SetKind::Prediction>& view) {
  chat_set_prediction(view);
  return "content";
}
Ref chat_set_prediction_payload(const SetView<SetKind::Prediction>& view) {
  chat_set_prediction(view);
  return chat_set_child<SetKind::PredictionPayload>(view);
}

constexpr auto kChatSetPayloadKinds = variant_table<drune::OpenAiPredictionPayload>(
    variant_row<std::string>("text"), variant_row<std::vector<drune::OpenAiPredictionContentPart>>("parts"));

std::string chat_set_payload_kind(const SetView<SetKind::PredictionPayload>& view) {
  return chat_set_kind(chat_set_prediction(view).content, kChatSetPayloadKinds);
}
std::string chat_set_payload_text(const SetView<SetKind::PredictionPayload>& view) {
  const auto* text = std::get_if<std::string>(&chat_set_prediction(view).content);
  if (text == nullptr) raise_wrong_variant("text", chat_set_payload_kind(view));
  return *text;
}
Ref chat_set_payload_parts(const SetView<SetKind::PredictionPayload>& view) {
  const auto* parts = std::get_if<std::vector<drune::OpenAiPredictionContentPart>>(&chat_set_prediction(view).content);
  if (parts == nullptr) raise_wrong_variant("parts", chat_set_payload_kind(view));
  return view_list(parts->size(), [&](std::size_t i) { return chat_set_child<SetKind::PredictionPart>(view, i); });
}
std::string chat_set_payload_repr(const SetView<SetKind::PredictionPayload>& view) {
  return "OpenAiPredictionPayload(kind=" + text::debug_quoted(chat_set_payload_kind(view)) + ")";
}

const drune::OpenAiPredictionTextPart& chat_set_prediction_part(const SetView<SetKind::PredictionPart>& view) {
  const auto* parts = std::get_if<std::vector<drune::OpenAiPredictionContentPart>>(&chat_set_prediction(view).content);
  if (parts == nullptr) throw Panic("internal error: entered unreachable code");
  return std::get<drune::OpenAiPredictionTextPart>(parts->at(view.index));
}
std::string chat_set_part_kind(const SetView<SetKind::PredictionPart>& view) {
  chat_set_prediction_part(view);
  return "text";
}
std::string chat_set_part_text(const SetView<SetKind::PredictionPart>& view) {
  return chat_set_prediction_part(view).text;
}
std::string chat_set_part_repr(const SetView<SetKind::PredictionPart>& view) {
  return "OpenAiPredictionContentPart(kind=" + text::debug_quoted(chat_set_part_kind(view)) + ")";
}

// --- OpenAiResponseFormat and OpenAiJsonSchema ------------------------------

constexpr auto kChatSetFormatKinds = variant_table<drune::OpenAiResponseFormat>(
    variant_row<drune::OpenAiTextFormat>("text"), variant_row<drune::OpenAiJsonObjectFormat>("json_object"),
    variant_row<drune::OpenAiJsonSchemaFormat>("json_schema"));

std::string chat_set_format_kind(const SetView<SetKind::ResponseFormat>& view) {
  return chat_set_kind(chat_set_response_format(view), kChatSetFormatKinds);
}
Ref chat_set_format_json_schema(const SetView<SetKind::ResponseFormat>& view) {
  if (!std::holds_alternative<drune::OpenAiJsonSchemaFormat>(chat_set_response_format(view))) {
    raise_wrong_variant("json_schema", chat_set_format_kind(view));
  }
  return chat_set_child<SetKind::JsonSchema>(view);
}
std::string chat_set_format_repr(const SetView<SetKind::ResponseFormat>& view) {
  return "OpenAiResponseFormat(kind=" + text::debug_quoted(chat_set_format_kind(view)) + ")";
}
std::string chat_set_json_schema_repr(const SetView<SetKind::JsonSchema>& view) {
  return "OpenAiJsonSchema(name=" + text::debug_quoted(chat_set_json_schema(view).name) + ")";
}

template <SetKind K>
std::string chat_set_bare_repr(const SetView<K>&) {
  return class_spec<SetView<K>>().name;
}

template <SetKind K>
ClassBuilder<SetView<K>> chat_set_class(std::string name) {
  return std::move(ClassBuilder<SetView<K>>(std::move(name), "velk.prompt", "").not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<SetView<SetKind::Settings>>() {
  static const ClassSpec spec =
      chat_set_class<SetKind::Settings>("OpenAiChatSettings")
          .record_properties<&chat_set_settings<SetKind::Settings>>()
          .getter<&chat_set_stop_view, "velk.prompt.OpenAiStop | None">("stop")
          .getter<&chat_set_audio_view, "velk.prompt.OpenAiChatAudio | None">("audio")
          .getter<&chat_set_prediction_view, "velk.prompt.OpenAiPredictionContent | None">("prediction")
          .getter<&chat_set_extra, "JsonObject">("extra")
          .repr<&chat_set_bare_repr<SetKind::Settings>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::Stop>>() {
  static const ClassSpec spec = chat_set_class<SetKind::Stop>("OpenAiStop")
                                    .getter<&chat_set_stop_kind>("kind")
                                    .method<"as_one()", &chat_set_stop_one>("")
                                    .method<"as_many()", &chat_set_stop_many>("")
                                    .repr<&chat_set_stop_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::Audio>>() {
  static const ClassSpec spec = chat_set_class<SetKind::Audio>("OpenAiChatAudio")
                                    .record_properties<&chat_set_audio<SetKind::Audio>>()
                                    .getter<&chat_set_voice_view, "velk.prompt.OpenAiVoice">("voice")
                                    .repr<&chat_set_bare_repr<SetKind::Audio>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::Voice>>() {
  static const ClassSpec spec = chat_set_class<SetKind::Voice>("OpenAiVoice")
                                    .getter<&chat_set_voice_kind>("kind")
                                    .method<"as_built_in() -> str", &chat_set_voice_built_in>("")
                                    .method<"as_custom()", &chat_set_voice_custom>("")
                                    .repr<&chat_set_voice_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::Prediction>>() {
  static const ClassSpec spec =
      chat_set_class<SetKind::Prediction>("OpenAiPredictionContent")
          .getter<&chat_set_prediction_kind>("kind")
          .getter<&chat_set_prediction_payload, "velk.prompt.OpenAiPredictionPayload">("content")
          .repr<&chat_set_bare_repr<SetKind::Prediction>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::PredictionPayload>>() {
  static const ClassSpec spec =
      chat_set_class<SetKind::PredictionPayload>("OpenAiPredictionPayload")
          .getter<&chat_set_payload_kind>("kind")
          .method<"as_text()", &chat_set_payload_text>("")
          .method<"as_parts() -> list[velk.prompt.OpenAiPredictionContentPart]", &chat_set_payload_parts>("")
          .repr<&chat_set_payload_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::PredictionPart>>() {
  static const ClassSpec spec = chat_set_class<SetKind::PredictionPart>("OpenAiPredictionContentPart")
                                    .getter<&chat_set_part_kind>("kind")
                                    .method<"as_text()", &chat_set_part_text>("")
                                    .repr<&chat_set_part_repr>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::StreamOptions>>() {
  static const ClassSpec spec = chat_set_class<SetKind::StreamOptions>("OpenAiStreamOptions")
                                    .record_properties<&chat_set_stream_options>()
                                    .repr<&chat_set_bare_repr<SetKind::StreamOptions>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::ResponseFormat>>() {
  static const ClassSpec spec =
      chat_set_class<SetKind::ResponseFormat>("OpenAiResponseFormat")
          .getter<&chat_set_format_kind>("kind")
          .method<"as_json_schema() -> velk.prompt.OpenAiJsonSchema", &chat_set_format_json_schema>("")
          .repr<&chat_set_format_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<SetView<SetKind::JsonSchema>>() {
  static const ClassSpec spec = chat_set_class<SetKind::JsonSchema>("OpenAiJsonSchema")
                                    .record_properties<&chat_set_json_schema>()
                                    .repr<&chat_set_json_schema_repr>()
                                    .build();
  return spec;
}

void add_chat_settings_classes(PyObject* module) {
  add_class<SetView<SetKind::Settings>>(module);
  add_class<SetView<SetKind::Stop>>(module);
  add_class<SetView<SetKind::Audio>>(module);
  add_class<SetView<SetKind::Voice>>(module);
  add_class<SetView<SetKind::Prediction>>(module);
  add_class<SetView<SetKind::PredictionPayload>>(module);
  add_class<SetView<SetKind::PredictionPart>>(module);
  add_class<SetView<SetKind::StreamOptions>>(module);
  add_class<SetView<SetKind::ResponseFormat>>(module);
  add_class<SetView<SetKind::JsonSchema>>(module);
}

}  // namespace velk::python
