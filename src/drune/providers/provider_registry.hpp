#pragma once

// The map from provider names to shared provider clients. A registry is
// filled while one owner holds it, then shared read-only behind a handle; a
// shared registry is never changed, a new one is built instead.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drune/providers/mock_provider.hpp"
#include "drune/providers/provider_client.hpp"

namespace velk::drune {

// Built-ins hash by kind; custom names by kind and their bytes, so a custom
// "openai" is another key than the built-in.
struct ProviderNameHash {
  std::size_t operator()(const ProviderName& name) const noexcept;
};

class ProviderRegistry {
 public:
  // Stores the client under its own name, replacing (and releasing) any
  // client of that name.
  void register_client(ProviderClientHandle client);
  // The same, for building a registry in one expression.
  ProviderRegistry with_client(ProviderClientHandle client) &&;
  // A registry holding only a copy of the mock, under the mock's name; the
  // copy shares the mock's queue.
  static ProviderRegistry from_mock(const MockProvider& mock);

  // The client registered under the name (one more handle on it), or null.
  ProviderClientHandle lookup(const ProviderName& name) const;
  // The text forms of the names ("openai", ..., or the custom name), in the
  // map's order.
  std::vector<std::string> names() const;

 private:
  std::unordered_map<ProviderName, ProviderClientHandle, ProviderNameHash> clients_;
};

using ProviderRegistryHandle = std::shared_ptr<const ProviderRegistry>;

// The plain text of an answer: the content of a chat completion's first
// choice (a text, or its text parts joined); the texts of the text parts of
// a Responses answer's message items; the text blocks of an Anthropic
// message; the text parts (thoughts included) of a Gemini answer's first
// candidate; joined with no separator. Nothing where the answer holds no
// text, and for embeddings, predictions, kuv and raw answers.
std::optional<std::string> response_text(const ProviderResponse& response);

}  // namespace velk::drune
