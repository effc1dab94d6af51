#pragma once

// The error bodies of the provider dialects, as a failed answer of the model
// gateway carries them: the OpenAI envelope (also the kuv dialect's), the
// Anthropic envelope and the Google envelope. Every member listed is
// checked; members not listed are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::drune {

struct OpenAiError {
  std::string message;
  std::string kind;  // "type" on the wire
  std::optional<std::string> param;
  std::optional<std::string> code;
  friend bool operator==(const OpenAiError&, const OpenAiError&) = default;
};

struct OpenAiErrorEnvelope {
  OpenAiError error;
  friend bool operator==(const OpenAiErrorEnvelope&, const OpenAiErrorEnvelope&) = default;
};

struct AnthropicError {
  std::string kind;  // "type" on the wire
  std::string message;
  std::optional<std::string> code;
  friend bool operator==(const AnthropicError&, const AnthropicError&) = default;
};

struct AnthropicErrorEnvelope {
  std::string kind;  // "type" on the wire; any text
  AnthropicError error;
  friend bool operator==(const AnthropicErrorEnvelope&, const AnthropicErrorEnvelope&) = default;
};

struct GoogleErrorInfo {
  std::string kind;  // "@type" on the wire
  std::string reason;
  std::string domain;
  friend bool operator==(const GoogleErrorInfo&, const GoogleErrorInfo&) = default;
};

struct GoogleError {
  std::uint16_t code = 0;
  std::string message;
  std::string status;
  std::vector<GoogleErrorInfo> details;
  friend bool operator==(const GoogleError&, const GoogleError&) = default;
};

struct GoogleErrorEnvelope {
  GoogleError error;
  friend bool operator==(const GoogleErrorEnvelope&, const GoogleErrorEnvelope&) = default;
};

const record::RecordSpec& describe(record::Tag<OpenAiError>);
const record::RecordSpec& describe(record::Tag<OpenAiErrorEnvelope>);
const record::RecordSpec& describe(record::Tag<AnthropicError>);
const record::RecordSpec& describe(record::Tag<AnthropicErrorEnvelope>);
const record::RecordSpec& describe(record::Tag<GoogleErrorInfo>);
const record::RecordSpec& describe(record::Tag<GoogleError>);
const record::RecordSpec& describe(record::Tag<GoogleErrorEnvelope>);

// The envelope that a failed answer's body holds, or nothing when the body
// is not exactly one such envelope (whitespace around it allowed). Why it is
// not one is not reported: the caller then falls back on the HTTP status.
template <typename Envelope>
std::optional<Envelope> read_error_envelope(std::string_view body) {
  try {
    return record::read_from_text<Envelope>(body);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

}  // namespace velk::drune
