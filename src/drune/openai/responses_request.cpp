#include "drune/openai/responses_request.hpp"

#include <algorithm>

namespace velk::drune {

using namespace velk::record;

namespace {

// The item list of a request's input: each element becomes a JSON value of
// its own, has its shorthands rewritten and is read as an item. The item's
// own tag is therefore always read from a parsed value.
struct InputItemsCodec {
  static std::vector<OpenAiResponseItem> read(Source& source) {
    if (source.peek() != Kind::Array) source.fail_invalid_type("a sequence");
    std::vector<OpenAiResponseItem> items;
    if (const auto length = source.enter_array()) {
      items.reserve(std::min(*length, kReserveBytes / sizeof(OpenAiResponseItem)));
    }
    within(source, Container::Array, [&] {
      while (source.next_element()) items.push_back(normalize_openai_input_item(source.take_json()));
      source.leave_array(items.size());
    });
    return items;
  }
  static void write(Sink& sink, const std::vector<OpenAiResponseItem>& items) {
    Codec<std::vector<OpenAiResponseItem>>::write(sink, items);
  }
};

}  // namespace

const UnionSpec& describe(Tag<OpenAiResponsesInput>) {
  static const UnionSpec spec = UnionDecl<OpenAiResponsesInput>::untagged("OpenAiResponsesInput")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<OpenAiResponseItem>, InputItemsCodec>("Items");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiTextFormatJsonSchema>) {
  using F = OpenAiTextFormatJsonSchema;
  static const RecordSpec spec(
      "OpenAiTextFormatJsonSchema", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {required<&F::name>("name"), optional<&F::description>("description"),
       optional<&F::schema, OptionalCodec<JsonObjectCodec>>("schema"), optional<&F::strict>("strict")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiTextResponseFormat>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiTextResponseFormat>::internally_tagged("OpenAiTextResponseFormat", "type")
          .unit_variant<OpenAiTextFormatText>("text", "Text")
          .unit_variant<OpenAiTextFormatJsonObject>("json_object", "JsonObject")
          .struct_variant<OpenAiTextFormatJsonSchema>("json_schema", "JsonSchema");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesText>) {
  static const RecordSpec spec("OpenAiResponsesText", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {optional<&OpenAiResponsesText::format>("format")});
  return spec;
}

const Enumeration<OpenAiResponsesHostedToolType>& describe(Tag<OpenAiResponsesHostedToolType>) {
  using E = OpenAiResponsesHostedToolType;
  static const Enumeration<E> spec("OpenAiResponsesHostedToolType",
                                   {{E::FileSearch, "file_search"},
                                    {E::WebSearchPreview, "web_search_preview"},
                                    {E::Computer, "computer"},
                                    {E::ComputerUsePreview, "computer_use_preview"},
                                    {E::ComputerUse, "computer_use"},
                                    {E::WebSearchPreview20250311, "web_search_preview_2025_03_11"},
                                    {E::ImageGeneration, "image_generation"},
                                    {E::CodeInterpreter, "code_interpreter"}});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesAllowedToolsChoice>) {
  using C = OpenAiResponsesAllowedToolsChoice;
  static const RecordSpec spec("OpenAiResponsesAllowedToolsChoice", Unknown::Refuse,
                               {required<&C::kind>("type"), required<&C::mode>("mode"),
                                required<&C::tools, ListCodec<JsonObjectCodec>>("tools")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesHostedToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesHostedToolChoice", Unknown::Refuse,
                               {required<&OpenAiResponsesHostedToolChoice::kind>("type")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesFunctionToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesFunctionToolChoice", Unknown::Refuse,
                               {required<&OpenAiResponsesFunctionToolChoice::kind>("type"),
                                required<&OpenAiResponsesFunctionToolChoice::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesMcpToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesMcpToolChoice", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {required<&OpenAiResponsesMcpToolChoice::kind>("type"),
                                required<&OpenAiResponsesMcpToolChoice::server_label>("server_label"),
                                optional<&OpenAiResponsesMcpToolChoice::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesCustomToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesCustomToolChoice", Unknown::Refuse,
                               {required<&OpenAiResponsesCustomToolChoice::kind>("type"),
                                required<&OpenAiResponsesCustomToolChoice::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesApplyPatchToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesApplyPatchToolChoice", Unknown::Refuse,
                               {required<&OpenAiResponsesApplyPatchToolChoice::kind>("type")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesShellToolChoice>) {
  static const RecordSpec spec("OpenAiResponsesShellToolChoice", Unknown::Refuse,
                               {required<&OpenAiResponsesShellToolChoice::kind>("type")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponsesToolChoice>) {
  static const UnionSpec spec = UnionDecl<OpenAiResponsesToolChoice>::untagged("OpenAiResponsesToolChoice")
                                    .variant<OpenAiResponsesToolChoiceMode>("Mode")
                                    .variant<OpenAiResponsesAllowedToolsChoice>("AllowedTools")
                                    .variant<OpenAiResponsesHostedToolChoice>("Hosted")
                                    .variant<OpenAiResponsesFunctionToolChoice>("Function")
                                    .variant<OpenAiResponsesMcpToolChoice>("Mcp")
                                    .variant<OpenAiResponsesCustomToolChoice>("Custom")
                                    .variant<OpenAiResponsesApplyPatchToolChoice>("ApplyPatch")
                                    .variant<OpenAiResponsesShellToolChoice>("Shell");
  return spec;
}

const Enumeration<OpenAiReasoningSummary>& describe(Tag<OpenAiReasoningSummary>) {
  using E = OpenAiReasoningSummary;
  static const Enumeration<E> spec("OpenAiReasoningSummary",
                                   {{E::Auto, "auto"}, {E::Concise, "concise"}, {E::Detailed, "detailed"}});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiReasoning>) {
  static const RecordSpec spec(
      "OpenAiReasoning", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {optional<&OpenAiReasoning::effort>("effort"), optional<&OpenAiReasoning::summary>("summary"),
       optional<&OpenAiReasoning::generate_summary>("generate_summary")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesSettings>) {
  using S = OpenAiResponsesSettings;
  static const RecordSpec spec(
      "OpenAiResponsesSettings", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {optional<&S::temperature>("temperature"), optional<&S::top_p>("top_p"),
       optional<&S::max_output_tokens>("max_output_tokens"), optional<&S::reasoning>("reasoning"),
       optional<&S::store>("store"), optional<&S::include>("include"),
       optional<&S::metadata, OptionalCodec<JsonObjectCodec>>("metadata"), catch_all<&S::extra>()});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiResponsesRequest>) {
  using R = OpenAiResponsesRequest;
  static const RecordSpec spec(
      "OpenAiResponsesRequest", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {required<&R::model>("model"), required<&R::input>("input"), optional<&R::instructions>("instructions"),
       optional<&R::text>("text"), optional<&R::tools>("tools"), optional<&R::tool_choice>("tool_choice"),
       optional<&R::parallel_tool_calls>("parallel_tool_calls"),
       optional<&R::previous_response_id>("previous_response_id"), optional<&R::stream>("stream"),
       flattened<&R::settings>()});
  return spec;
}

OpenAiResponsesRequest read_openai_responses_request_value(const Json& value) {
  return read_from_value<OpenAiResponsesRequest>(value);
}

Json write_openai_responses_request_value(const OpenAiResponsesRequest& request) { return write_value(request); }

void write_openai_responses_request_text(const OpenAiResponsesRequest& request, std::string& out) {
  TextSink sink(out, TextSink::Layout::Compact);
  Codec<OpenAiResponsesRequest>::write(sink, request);
}

}  // namespace velk::drune
