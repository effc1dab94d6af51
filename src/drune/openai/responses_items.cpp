#include "drune/openai/responses_items.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiInputTextPart>) {
  static const RecordSpec spec("OpenAiInputTextPart", Unknown::Ignore, {required<&OpenAiInputTextPart::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiOutputTextPart>) {
  static const RecordSpec spec("OpenAiOutputTextPart", Unknown::Ignore,
                               {required<&OpenAiOutputTextPart::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputImagePart>) {
  static const RecordSpec spec("OpenAiInputImagePart", Unknown::Ignore,
                               {required<&OpenAiInputImagePart::image_url>("image_url"),
                                written_as_null(optional<&OpenAiInputImagePart::detail>("detail"))});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputFilePart>) {
  static const RecordSpec spec("OpenAiInputFilePart", Unknown::Ignore,
                               {required<&OpenAiInputFilePart::file_id>("file_id")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponseContentPart>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiResponseContentPart>::internally_tagged("OpenAiResponseContentPart", "type")
          .struct_variant<OpenAiInputTextPart>("input_text", "InputText")
          .struct_variant<OpenAiOutputTextPart>("output_text", "OutputText")
          .struct_variant<OpenAiInputImagePart>("input_image", "InputImage")
          .struct_variant<OpenAiInputFilePart>("input_file", "InputFile");
  return spec;
}

const UnionSpec& describe(Tag<OpenAiFunctionCallOutput>) {
  static const UnionSpec spec = UnionDecl<OpenAiFunctionCallOutput>::untagged("OpenAiFunctionCallOutput")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<OpenAiResponseContentPart>>("Parts");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiSummaryTextPart>) {
  static const RecordSpec spec("OpenAiSummaryTextPart", Unknown::Ignore,
                               {required<&OpenAiSummaryTextPart::text>("text")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiReasoningSummaryPart>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiReasoningSummaryPart>::internally_tagged("OpenAiReasoningSummaryPart", "type")
          .struct_variant<OpenAiSummaryTextPart>("summary_text", "SummaryText");
  return spec;
}

const RecordSpec& describe(Tag<OpenAiMessageItem>) {
  static const RecordSpec spec(
      "OpenAiMessageItem", Unknown::Ignore,
      {required<&OpenAiMessageItem::role>("role"), required<&OpenAiMessageItem::content>("content")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionCallItem>) {
  static const RecordSpec spec(
      "OpenAiFunctionCallItem", Unknown::Ignore,
      {required<&OpenAiFunctionCallItem::call_id>("call_id"), required<&OpenAiFunctionCallItem::name>("name"),
       required<&OpenAiFunctionCallItem::arguments>("arguments")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFunctionCallOutputItem>) {
  static const RecordSpec spec("OpenAiFunctionCallOutputItem", Unknown::Ignore,
                               {required<&OpenAiFunctionCallOutputItem::call_id>("call_id"),
                                required<&OpenAiFunctionCallOutputItem::output>("output")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiReasoningItem>) {
  static const RecordSpec spec(
      "OpenAiReasoningItem", Unknown::Ignore,
      {optional<&OpenAiReasoningItem::id>("id"), defaulted<&OpenAiReasoningItem::summary>("summary"),
       optional<&OpenAiReasoningItem::encrypted_content>("encrypted_content")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputFileItem>) {
  static const RecordSpec spec("OpenAiInputFileItem", Unknown::Ignore,
                               {required<&OpenAiInputFileItem::file_id>("file_id")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputImageItem>) {
  static const RecordSpec spec(
      "OpenAiInputImageItem", Unknown::Ignore,
      {required<&OpenAiInputImageItem::image_url>("image_url"), optional<&OpenAiInputImageItem::detail>("detail")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponseItem>) {
  static const UnionSpec spec =
      UnionDecl<OpenAiResponseItem>::internally_tagged("OpenAiResponseItem", "type")
          .struct_variant<OpenAiMessageItem>("message", "Message")
          .struct_variant<OpenAiFunctionCallItem>("function_call", "FunctionCall")
          .struct_variant<OpenAiFunctionCallOutputItem>("function_call_output", "FunctionCallOutput")
          .struct_variant<OpenAiReasoningItem>("reasoning", "Reasoning")
          .struct_variant<OpenAiInputFileItem>("input_file", "InputFile")
          .struct_variant<OpenAiInputImageItem>("input_image", "InputImage");
  return spec;
}

void normalize_openai_input_item_shorthands(Json& element) {
  if (!element.is_object()) return;
  if (!element.contains("type") && element.contains("role")) element["type"] = "message";
  const auto type = element.find("type");
  if (type == element.end() || *type != "message") return;
  const auto content = element.find("content");
  if (content == element.end() || !content->is_string()) return;
  const auto role = element.find("role");
  const bool assistant = role != element.end() && *role == "assistant";
  Json part = Json::object();
  part["type"] = assistant ? "output_text" : "input_text";
  part["text"] = std::move(*content);
  *content = Json::array({std::move(part)});
}

OpenAiResponseItem normalize_openai_input_item(Json element) {
  normalize_openai_input_item_shorthands(element);
  return read_from_value<OpenAiResponseItem>(element);
}

}  // namespace velk::drune
