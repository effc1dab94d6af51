#pragma once

#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"

namespace velk::spec {

// A tool offered to the model.
struct ToolDefinition {
  std::string name;
  std::string description;
  Json input_schema;
};

// The request with its tools replaced, never merged, by one entry per
// definition in order: OpenAI chat and Responses function tools (the schema
// as `parameters` only when it is an object, no `strict`), Anthropic tools
// (the schema as `input_schema` whatever it is), one Gemini tool declaring
// every function (the schema as `parameters`). No definitions, or a request
// of another kind, leave the request as it is; `tool_choice` and every other
// member are never touched.
drune::ProviderRequest apply_tool_definitions(drune::ProviderRequest request, std::vector<ToolDefinition> definitions);

}  // namespace velk::spec
