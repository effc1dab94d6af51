#include "spec/prompt/tool_definitions.hpp"

#include <optional>
#include <utility>

namespace velk::spec {

namespace {

// OpenAI takes only an object as the parameters of a function.
std::optional<Json> openai_parameters(Json schema) {
  if (!schema.is_object()) return std::nullopt;
  return schema;
}

void set_tools(drune::OpenAiChatRequest& request, std::vector<ToolDefinition>& definitions) {
  auto& tools = request.tools.emplace();
  for (ToolDefinition& definition : definitions) {
    tools.emplace_back(drune::OpenAiFunctionTool{
        drune::OpenAiFunction{std::move(definition.name), std::move(definition.description),
                              openai_parameters(std::move(definition.input_schema)), std::nullopt}});
  }
}

void set_tools(drune::OpenAiResponsesRequest& request, std::vector<ToolDefinition>& definitions) {
  auto& tools = request.tools.emplace();
  for (ToolDefinition& definition : definitions) {
    tools.emplace_back(drune::OpenAiResponsesFunctionTool{std::move(definition.name), std::move(definition.description),
                                                          openai_parameters(std::move(definition.input_schema)),
                                                          std::nullopt});
  }
}

void set_tools(drune::AnthropicMessagesRequest& request, std::vector<ToolDefinition>& definitions) {
  auto& tools = request.tools.emplace();
  for (ToolDefinition& definition : definitions) {
    drune::AnthropicTool tool;
    tool.name = std::move(definition.name);
    tool.description = std::move(definition.description);
    tool.input_schema = std::move(definition.input_schema);
    tools.push_back(std::move(tool));
  }
}

void set_tools(drune::GoogleGenerateContentRequest& request, std::vector<ToolDefinition>& definitions) {
  drune::GoogleTool tool;
  auto& declarations = tool.function_declarations.emplace();
  for (ToolDefinition& definition : definitions) {
    declarations.push_back(drune::GoogleFunctionDeclaration{
        std::move(definition.name), std::move(definition.description), std::move(definition.input_schema)});
  }
  request.tools.emplace().push_back(std::move(tool));
}

}  // namespace

drune::ProviderRequest apply_tool_definitions(drune::ProviderRequest request, std::vector<ToolDefinition> definitions) {
  if (definitions.empty()) return request;
  if (auto* chat = std::get_if<drune::OpenAiChatRequest>(&request)) set_tools(*chat, definitions);
  if (auto* responses = std::get_if<drune::OpenAiResponsesRequest>(&request)) set_tools(*responses, definitions);
  if (auto* messages = std::get_if<drune::AnthropicMessagesRequest>(&request)) set_tools(*messages, definitions);
  if (auto* gemini = std::get_if<drune::GoogleGenerateContentRequest>(&request)) set_tools(*gemini, definitions);
  return request;
}

}  // namespace velk::spec
