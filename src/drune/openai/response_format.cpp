#include "drune/openai/response_format.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiJsonSchema>) {
  static const RecordSpec spec(
      "OpenAiJsonSchema", Unknown::Refuse, LeaveOff::Nothing,
      {required<&OpenAiJsonSchema::name>("name"), optional<&OpenAiJsonSchema::description>("description"),
       optional<&OpenAiJsonSchema::schema, OptionalCodec<JsonObjectCodec>>("schema"),
       optional<&OpenAiJsonSchema::strict>("strict")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiJsonSchemaFormat>) {
  static const RecordSpec spec("OpenAiJsonSchemaFormat", Unknown::Refuse,
                               {required<&OpenAiJsonSchemaFormat::json_schema>("json_schema")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiResponseFormat>) {
  static const UnionSpec spec = UnionDecl<OpenAiResponseFormat>::internally_tagged("OpenAiResponseFormat", "type")
                                    .unit_variant<OpenAiTextFormat>("text", "Text")
                                    .unit_variant<OpenAiJsonObjectFormat>("json_object", "JsonObject")
                                    .struct_variant<OpenAiJsonSchemaFormat>("json_schema", "JsonSchema");
  return spec;
}

}  // namespace velk::drune
