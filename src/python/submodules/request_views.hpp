#pragma once

// The read-only views of velk.prompt over one rendered request of one
// dialect: each holds a further handle on the shared request and nothing
// else. The dialect methods of `ProviderRequest` make the top-level views
// after checking the request's kind; the settings and reasoning views come
// from getters of those.

#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class RequestViewKind {
  ResponsesRequest,
  ResponsesSettings,
  Reasoning,
  AnthropicRequest,
  AnthropicSettings,
  GeminiRequest,
  ChatRequest,
};

template <RequestViewKind Kind>
struct RequestView {
  SharedProviderRequest request;
};

using ResponsesRequestView = RequestView<RequestViewKind::ResponsesRequest>;
using ResponsesSettingsView = RequestView<RequestViewKind::ResponsesSettings>;
using ReasoningView = RequestView<RequestViewKind::Reasoning>;
using AnthropicRequestView = RequestView<RequestViewKind::AnthropicRequest>;
using AnthropicSettingsView = RequestView<RequestViewKind::AnthropicSettings>;
using GeminiRequestView = RequestView<RequestViewKind::GeminiRequest>;
using ChatRequestView = RequestView<RequestViewKind::ChatRequest>;

template <>
const ClassSpec& class_spec<ResponsesRequestView>();
template <>
const ClassSpec& class_spec<ResponsesSettingsView>();
template <>
const ClassSpec& class_spec<ReasoningView>();
template <>
const ClassSpec& class_spec<AnthropicRequestView>();
template <>
const ClassSpec& class_spec<AnthropicSettingsView>();
template <>
const ClassSpec& class_spec<GeminiRequestView>();
template <>
const ClassSpec& class_spec<ChatRequestView>();

}  // namespace velk::python
