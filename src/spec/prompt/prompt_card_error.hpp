#pragma once

// The failures of the card side of the prompt layer, and the platform
// error each becomes.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "spec/error/velk_error.hpp"

namespace velk::spec::prompt_card_error {

struct InvalidVariableName {
  std::string name;
};
struct MediaPlaceholderNotIsolated {
  std::string name;
};
struct MediaInSystemMessage {
  std::string name;
};
struct UnsupportedMediaForProvider {
  std::string provider;
  std::string kind;
};
struct InvalidMediaType {
  std::string source;
};
struct MissingMediaVariable {
  std::string name;
};
struct MediaNotRegularFile {
  std::string path;
};
struct MediaTooLarge {
  std::string path;
  std::uint64_t size;
  std::uint64_t limit;
};
struct MediaInvalidExtension {
  std::string path;
  std::string kind;
};
struct MediaIo {
  std::string source;
};
struct EmptyModel {};
struct InvalidResponseSchema {};
struct LoaderBadExtension {
  std::optional<std::string> extension;
};
struct LoaderIo {
  std::string path;
  std::string source;
};
struct SerializeRequest {
  std::string source;
};
struct ProviderAuthFailed {
  std::string provider;
  std::string details;
};
struct ProviderRateLimit {
  std::string provider;
  std::optional<std::uint64_t> retry_after_ms;
};
struct ProviderUpstream {
  std::string provider;
  std::uint16_t status;
  std::string details;
};
struct ProviderTimeout {
  std::string provider;
};
struct ProviderMismatch {
  std::string sent;
  std::string provider;
};
struct SettingsProviderMismatch {
  std::string expected;
  std::string got;
};
struct SettingsDecode {
  std::string provider;
  std::string source;
};
struct MissingVariable {
  std::string name;
};
struct UnsupportedHandoff {
  std::string src;
  std::string dst;
};
struct ResponseDecode {
  std::string schema_name;
  std::string source;
};

}  // namespace velk::spec::prompt_card_error

namespace velk::spec {

using PromptCardError = std::variant<
    prompt_card_error::InvalidVariableName, prompt_card_error::MediaPlaceholderNotIsolated,
    prompt_card_error::MediaInSystemMessage, prompt_card_error::UnsupportedMediaForProvider,
    prompt_card_error::InvalidMediaType, prompt_card_error::MissingMediaVariable,
    prompt_card_error::MediaNotRegularFile, prompt_card_error::MediaTooLarge, prompt_card_error::MediaInvalidExtension,
    prompt_card_error::MediaIo, prompt_card_error::EmptyModel, prompt_card_error::InvalidResponseSchema,
    prompt_card_error::LoaderBadExtension, prompt_card_error::LoaderIo, prompt_card_error::SerializeRequest,
    prompt_card_error::ProviderAuthFailed, prompt_card_error::ProviderRateLimit, prompt_card_error::ProviderUpstream,
    prompt_card_error::ProviderTimeout, prompt_card_error::ProviderMismatch,
    prompt_card_error::SettingsProviderMismatch, prompt_card_error::SettingsDecode, prompt_card_error::MissingVariable,
    prompt_card_error::UnsupportedHandoff, prompt_card_error::ResponseDecode>;

VelkError to_velk_error(const PromptCardError& error);

}  // namespace velk::spec
