#pragma once

// The authored prompt: the file-friendly description of one prompt, as a
// Prompt card's spec and an authored prompt file hold it.

#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/provider_name.hpp"
#include "spec/prompt/portable_message.hpp"
#include "spec/prompt/portable_settings.hpp"

namespace velk::spec {

// Either portable (system, messages, settings, response_format) or native
// (format with body); which members may stand together is decided when the
// prompt is validated, not when it is read.
struct AuthoredPrompt {
  // Required when read; absent only for prompts built in code.
  std::optional<drune::ProviderName> provider;
  std::string model;
  std::optional<PromptFormat> format;
  std::optional<Json> body;
  std::optional<std::string> system;
  std::optional<std::vector<PortableMessage>> messages;
  std::optional<PortableSettings> settings;
  std::optional<Json> response_format;
  friend bool operator==(const AuthoredPrompt&, const AuthoredPrompt&) = default;
};

const record::RecordSpec& describe(record::Tag<AuthoredPrompt>);

}  // namespace velk::spec
