#pragma once

// The conversation of a native request as JSON values in wire form: its
// messages or content turns, and its system instructions.

#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"

namespace velk::spec {

// An array of the request's messages: the chat messages, the Responses input
// items (a text input as its one user message item), the Anthropic messages
// ({"role", "content"}), the Gemini contents ({"role", "parts"}); empty for
// the other kinds. Null when an element cannot be written.
Json request_messages_value(const drune::ProviderRequest& request);

// The request's system instructions: the chat messages whose role is exactly
// "system" (an array, possibly empty), the Responses instructions text, the
// Anthropic system (a text or an array of text blocks), the Gemini system
// instruction (a content object); null when the request has none, for the
// other kinds, and when the value cannot be written.
Json request_system_value(const drune::ProviderRequest& request);

}  // namespace velk::spec
