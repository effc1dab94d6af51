#pragma once

// The views of velk.prompt over a Gemini or Vertex `generateContent`
// request: each holds the shared request and at most two indices (a content
// selector and a part index, or a tool and a declaration index); the two
// code classes hold their own copy of their record.

#include <cstddef>

#include "drune/google/content.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class GooglePartKind {
  Content,
  Part,
  InlineData,
  FileData,
  FunctionCall,
  FunctionResponse,
  GenerationConfig,
  ThinkingConfig,
  Tool,
  FunctionDeclaration,
  ToolConfig,
  FunctionCallingConfig,
  SafetySetting,
};

template <GooglePartKind Kind>
struct GoogleRequestPart {
  SharedProviderRequest request;
  std::size_t index = 0;
  std::size_t inner = 0;
};

// A copy of one record of type Record.
template <class Record>
struct GoogleOwnedRecord {
  Record record;
};

template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::Content>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::Part>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::InlineData>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::FileData>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::FunctionCall>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::FunctionResponse>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::GenerationConfig>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::ThinkingConfig>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::Tool>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::FunctionDeclaration>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::ToolConfig>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::FunctionCallingConfig>>();
template <>
const ClassSpec& class_spec<GoogleRequestPart<GooglePartKind::SafetySetting>>();
template <>
const ClassSpec& class_spec<GoogleOwnedRecord<drune::GoogleExecutableCode>>();
template <>
const ClassSpec& class_spec<GoogleOwnedRecord<drune::GoogleCodeExecutionResult>>();

// Adds the fifteen Gemini and Vertex request classes to the module.
void add_google_request_classes(PyObject* module);

}  // namespace velk::python
