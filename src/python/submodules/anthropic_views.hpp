#pragma once

// The views of velk.prompt over the Anthropic Messages dialect: request
// records holding the shared request and at most two indices, the response
// and its usage holding the shared response, and four classes that hold
// their own copy of a small record.

#include <cstddef>

#include "drune/anthropic/citations.hpp"
#include "drune/anthropic/content_blocks.hpp"
#include "drune/anthropic/media_sources.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class AnthropicPartKind {
  Message,
  ContentBlock,
  System,
  SystemBlock,
  CacheControl,
  Tool,
  ThinkingConfig,
  OutputConfig,
};

template <AnthropicPartKind Kind>
struct AnthropicRequestPart {
  SharedProviderRequest request;
  std::size_t index = 0;
  std::size_t block = 0;
};

enum class AnthropicResultKind { Response, Usage };

template <AnthropicResultKind Kind>
struct AnthropicResponsePart {
  SharedProviderResponse response;
};

// A copy of one record of type Record.
template <class Record>
struct AnthropicOwnedRecord {
  Record record;
};

template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::Message>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::ContentBlock>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::System>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::SystemBlock>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::CacheControl>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::Tool>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::ThinkingConfig>>();
template <>
const ClassSpec& class_spec<AnthropicRequestPart<AnthropicPartKind::OutputConfig>>();
template <>
const ClassSpec& class_spec<AnthropicResponsePart<AnthropicResultKind::Response>>();
template <>
const ClassSpec& class_spec<AnthropicResponsePart<AnthropicResultKind::Usage>>();
template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicImageSource>>();
template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicDocumentSource>>();
template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicCitationV1>>();
template <>
const ClassSpec& class_spec<AnthropicOwnedRecord<drune::AnthropicToolResultContent>>();

// Adds the fourteen Anthropic classes to the module.
void add_anthropic_classes(PyObject* module);

}  // namespace velk::python
