#pragma once

// The views of velk.prompt over the settings, response format, stream
// options, tools and tool choice of one OpenAI Chat request. Each holds the
// shared request and, for the classes below one tool or prediction part,
// that element's index.

#include <cstddef>

#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class ChatPartKind {
  Settings,
  Stop,
  Audio,
  Voice,
  Prediction,
  PredictionPayload,
  PredictionPart,
  StreamOptions,
  ResponseFormat,
  JsonSchema,
  Tool,
  Function,
  CustomTool,
  CustomToolFormat,
  Grammar,
  ToolChoice,
  AllowedToolsChoice,
  AllowedTools,
  NamedFunctionChoice,
  FunctionChoice,
  NamedCustomChoice,
  CustomChoice,
};

template <ChatPartKind Kind>
struct ChatPartView {
  SharedProviderRequest request;
  std::size_t index = 0;
};

template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Settings>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Stop>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Audio>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Voice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Prediction>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::PredictionPayload>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::PredictionPart>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::StreamOptions>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::ResponseFormat>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::JsonSchema>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Tool>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Function>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::CustomTool>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::CustomToolFormat>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::Grammar>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::ToolChoice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::AllowedToolsChoice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::AllowedTools>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::NamedFunctionChoice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::FunctionChoice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::NamedCustomChoice>>();
template <>
const ClassSpec& class_spec<ChatPartView<ChatPartKind::CustomChoice>>();

// Adds the settings classes and the tool classes to the module.
void add_chat_settings_classes(PyObject* module);
void add_chat_tool_classes(PyObject* module);

}  // namespace velk::python
