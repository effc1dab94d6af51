#include "base/json/json_writer.hpp"
#include "base/text/debug.hpp"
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

std::string response_format_repr(const ResponseFormatObject& format) {
  if (std::holds_alternative<ResponseFormatText>(format.value)) return "ResponseFormat.text()";
  if (std::holds_alternative<ResponseFormatJsonObject>(format.value)) return "ResponseFormat.json_object()";
  return "ResponseFormat.json_schema(name=" +
         text::debug_quoted(std::get<ResponseFormatJsonSchema>(format.value).name) + ")";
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
          .static_method<"json_schema(name, schema)", &response_format_json_schema>(
              "Python constructor for named JSON Schema responses.")
          .method<"to_dict()", &response_format_to_dict>("Return a JSON-serializable dict for inspection.")
          .str<&response_format_str>()
          .repr<&response_format_repr>()
          .build();
  return spec;
}

}  // namespace velk::python
