#include "spec/prompt/output_schema.hpp"

#include <array>
#include <string>

#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

namespace {

bool names_built_in_draft(std::string_view uri) {
  while (!uri.empty() && uri.back() == '#') uri.remove_suffix(1);
  static constexpr std::array<std::string_view, 5> kDrafts{
      "json-schema.org/draft-04/schema",        "json-schema.org/draft-06/schema",
      "json-schema.org/draft-07/schema",        "json-schema.org/draft/2019-09/schema",
      "json-schema.org/draft/2020-12/schema",
  };
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (!uri.starts_with(scheme)) continue;
    const std::string_view rest = uri.substr(scheme.size());
    for (const std::string_view draft : kDrafts) {
      if (rest == draft) return true;
    }
  }
  return false;
}

}  // namespace

void validate_output_schema(const Json& schema, std::string_view field, bool strict) {
  if (!schema.is_object()) throw PromptSpecError::prompt_invalid(field, "an output schema is a JSON object");
  const auto declared = schema.find("$schema");
  if (declared != schema.end() && declared->is_string() && !names_built_in_draft(declared->get<std::string>())) {
    throw PromptSpecError::prompt_invalid(
        std::string(field) + ".$schema",
        "only the built-in JSON Schema drafts (4, 6, 7, 2019-09, 2020-12) are supported; custom meta-schemas are "
        "never fetched");
  }
  if (strict) {
    const auto type = schema.find("type");
    if (type == schema.end() || !type->is_string() || type->get<std::string>() != "object") {
      throw PromptSpecError::prompt_invalid(std::string(field) + ".type",
                                                   "strict OpenAI structured output requires a root `type: object` "
                                                   "schema");
    }
  }
}

}  // namespace velk::spec
