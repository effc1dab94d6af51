#include <charconv>
#include <string>
#include <string_view>

#include "base/json/json_writer.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/submodules/prompt/prompt_arguments.hpp"
#include "python/submodules/prompt/prompt_object.hpp"

namespace velk::python {
namespace {

ResponseFormatObject response_format_text() { return {ResponseFormatText{}}; }
ResponseFormatObject response_format_json_object() { return {ResponseFormatJsonObject{}}; }

// The schema is stored as converted: nothing is added or reordered.
ResponseFormatObject response_format_json_schema(std::string name, PyObject* schema) {
  return {named_schema(std::move(name), schema_from_python(schema))};
}

Ref response_format_to_dict(const ResponseFormatObject& format) {
  return converting_python_errors([&] { return json_value_into_python(response_format_to_json(format.value)); });
}

std::string response_format_str(const ResponseFormatObject& format) {
  return json::indented_json_text(response_format_to_json(format.value));
}

void append_escaped_control(std::string& out, unsigned code_point) {
  char digits[2];
  const auto written = std::to_chars(digits, digits + sizeof digits, code_point, 16);
  out += "\\u{";
  out.append(digits, written.ptr);
  out += '}';
}

// The name between double quotes: a double quote and a backslash get a
// backslash before them, tab, carriage return and line feed are \t, \r and
// \n, every other control character (U+0000 to U+001F, U+007F to U+009F)
// is \u{hex}; all other characters stand as they are.
std::string response_format_quoted_name(std::string_view name) {
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += name[i];
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      append_escaped_control(out, byte);
    } else if (byte == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
      // U+0080 to U+009F, encoded as 0xC2 followed by 0x80 to 0x9F.
      append_escaped_control(out, static_cast<unsigned char>(name[++i]));
    } else {
      out += name[i];
    }
  }
  out += '"';
  return out;
}

std::string response_format_repr(const ResponseFormatObject& format) {
  if (std::holds_alternative<ResponseFormatText>(format.value)) return "ResponseFormat.text()";
  if (std::holds_alternative<ResponseFormatJsonObject>(format.value)) return "ResponseFormat.json_object()";
  return "ResponseFormat.json_schema(name=" +
         response_format_quoted_name(std::get<ResponseFormatJsonSchema>(format.value).name) + ")";
}

}  // namespace

template <>
const ClassSpec& class_spec<ResponseFormatObject>() {
  static const ClassSpec spec =
      ClassBuilder<ResponseFormatObject>("ResponseFormat", "velk.prompt",
                                         "Provider-independent authoring choice that is immediately emitted into "
                                         "native fields.")
          .not_subclassable()
          .static_method<"text()", &response_format_text>("Python constructor for plain text responses.")
          .static_method<"json_object()", &response_format_json_object>(
              "Python constructor for OpenAI-compatible JSON object responses.")
          .static_method<"json_schema(name, schema: JsonObject | type)", &response_format_json_schema>(
              "Python constructor for named JSON Schema responses.")
          .method<"to_dict() -> JsonObject", &response_format_to_dict>(
              "Return a JSON-serializable dict for inspection.")
          .str<&response_format_str>()
          .repr<&response_format_repr>()
          .build();
  return spec;
}

}  // namespace velk::python
