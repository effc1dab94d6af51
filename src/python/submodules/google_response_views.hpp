#pragma once

// The views of velk.prompt over a Gemini or Vertex `generateContent` reply:
// each holds the shared response and at most two indices (a candidate and
// one of its safety ratings).

#include <cstddef>

#include "python/binding/binding.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {

enum class GoogleReplyKind { Response, Candidate, SafetyRating, UsageMetadata };

template <GoogleReplyKind Kind>
struct GoogleReplyPart {
  SharedProviderResponse response;
  std::size_t candidate = 0;
  std::size_t rating = 0;
};

template <>
const ClassSpec& class_spec<GoogleReplyPart<GoogleReplyKind::Response>>();
template <>
const ClassSpec& class_spec<GoogleReplyPart<GoogleReplyKind::Candidate>>();
template <>
const ClassSpec& class_spec<GoogleReplyPart<GoogleReplyKind::SafetyRating>>();
template <>
const ClassSpec& class_spec<GoogleReplyPart<GoogleReplyKind::UsageMetadata>>();

// Adds the four Gemini and Vertex reply classes to the module.
void add_google_response_classes(PyObject* module);

}  // namespace velk::python
