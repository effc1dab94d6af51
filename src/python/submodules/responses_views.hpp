#pragma once

// The views of velk.prompt over the OpenAI Responses dialect. On the request
// side: the tool choice and its variants, one declared tool (and a custom
// tool's grammar) and the text format, each holding the shared request; an
// input item or content part holding its own copy; and the two tool-choice
// variants that carry nothing, holding nothing. On the response side: the
// response and its token usage, holding the shared response.

#include <cstddef>

#include "drune/openai/responses_items.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class ResponsesRequestPartKind {
  ToolChoice,
  HostedChoice,
  FunctionChoice,
  McpChoice,
  CustomChoice,
  AllowedChoice,
  Tool,
  Grammar,
  Text,
};

template <ResponsesRequestPartKind Kind>
struct ResponsesRequestPart {
  SharedProviderRequest request;
  std::size_t index = 0;
};

enum class ResponsesResponsePartKind { Response, Usage, InputDetails, OutputDetails };

template <ResponsesResponsePartKind Kind>
struct ResponsesResponsePart {
  SharedProviderResponse response;
};

struct ResponsesItemView {
  drune::OpenAiResponseItem item;
};

struct ResponsesContentPartView {
  drune::OpenAiResponseContentPart part;
};

struct ResponsesApplyPatchChoiceView {};
struct ResponsesShellChoiceView {};

template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::ToolChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::HostedChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::FunctionChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::McpChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::CustomChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::AllowedChoice>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::Tool>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::Grammar>>();
template <>
const ClassSpec& class_spec<ResponsesRequestPart<ResponsesRequestPartKind::Text>>();
template <>
const ClassSpec& class_spec<ResponsesResponsePart<ResponsesResponsePartKind::Response>>();
template <>
const ClassSpec& class_spec<ResponsesResponsePart<ResponsesResponsePartKind::Usage>>();
template <>
const ClassSpec& class_spec<ResponsesResponsePart<ResponsesResponsePartKind::InputDetails>>();
template <>
const ClassSpec& class_spec<ResponsesResponsePart<ResponsesResponsePartKind::OutputDetails>>();
template <>
const ClassSpec& class_spec<ResponsesItemView>();
template <>
const ClassSpec& class_spec<ResponsesContentPartView>();
template <>
const ClassSpec& class_spec<ResponsesApplyPatchChoiceView>();
template <>
const ClassSpec& class_spec<ResponsesShellChoiceView>();

// Adds the Responses classes that follow the request and its settings in
// the module, from `OpenAiResponsesText` and `OpenAiReasoning` on.
void add_responses_classes(PyObject* module);

}  // namespace velk::python
