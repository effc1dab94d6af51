#include "spec/prompt/output_schema.hpp"

#include <string>

#include "spec/prompt/meta_schema_check.hpp"
#include "spec/prompt/meta_schema_documents.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

void validate_output_schema(const Json& schema, std::string_view field, bool strict) {
  if (!schema.is_object()) throw PromptSpecError::prompt_invalid(field, "an output schema is a JSON object");
  SchemaDraft draft = SchemaDraft::Draft202012;
  const auto declared = schema.find("$schema");
  if (declared != schema.end() && declared->is_string()) {
    const auto named = schema_draft_named(declared->get_ref<const std::string&>());
    if (!named) {
      throw PromptSpecError::prompt_invalid(
          std::string(field) + ".$schema",
          "only the built-in JSON Schema drafts (4, 6, 7, 2019-09, 2020-12) are supported; custom meta-schemas are "
          "never fetched");
    }
    draft = *named;
  }
  if (auto violation = find_meta_schema_violation(schema, draft)) {
    std::string at(field);
    for (const std::string& step : violation->location) at += "." + step;
    throw PromptSpecError::prompt_invalid(at, violation->message);
  }
  if (strict) {
    const auto type = schema.find("type");
    if (type == schema.end() || *type != "object") {
      throw PromptSpecError::prompt_invalid(std::string(field) + ".type",
                                            "strict OpenAI structured output requires a root `type: object` schema");
    }
  }
}

}  // namespace velk::spec
