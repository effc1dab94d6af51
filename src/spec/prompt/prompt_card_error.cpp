#include "spec/prompt/prompt_card_error.hpp"

namespace velk::spec {

namespace {

using namespace prompt_card_error;
using K = VelkErrorKind;

// The extension in option form: None, or Some("...") with quotation marks
// and backslashes escaped.
std::string option_text(const std::optional<std::string>& extension) {
  if (!extension) return "None";
  std::string text = "Some(\"";
  for (const char c : *extension) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\")";
}

struct ToCatalogue {
  VelkError operator()(const InvalidVariableName& e) const {
    return {K::PromptInvalidVariableName, "invalid variable name: " + e.name, Json{{"name", e.name}}};
  }
  VelkError operator()(const MediaPlaceholderNotIsolated& e) const {
    return {K::PromptMediaPlaceholderNotIsolated, "media placeholder is not isolated: " + e.name,
            Json{{"name", e.name}}};
  }
  VelkError operator()(const MediaInSystemMessage& e) const {
    return {K::PromptMediaInSystemMessage, "media placeholder in system message: " + e.name, Json{{"name", e.name}}};
  }
  VelkError operator()(const UnsupportedMediaForProvider& e) const {
    return {K::PromptUnsupportedMediaForProvider, "unsupported media kind " + e.kind + " for provider " + e.provider,
            Json{{"provider", e.provider}, {"kind", e.kind}}};
  }
  VelkError operator()(const InvalidMediaType& e) const {
    return {K::PromptInvalidMediaType, "invalid media type: " + e.source, Json{{"source", e.source}}};
  }
  VelkError operator()(const MissingMediaVariable& e) const {
    return {K::PromptMissingMediaVariable, "missing media variable: " + e.name, Json{{"name", e.name}}};
  }
  VelkError operator()(const MediaNotRegularFile& e) const {
    return {K::PromptMediaNotRegularFile, "media path is not a regular file: " + e.path, Json{{"path", e.path}}};
  }
  VelkError operator()(const MediaTooLarge& e) const {
    return {K::PromptMediaTooLarge, "media file too large: " + e.path,
            Json{{"path", e.path}, {"size", e.size}, {"limit", e.limit}}};
  }
  VelkError operator()(const MediaInvalidExtension& e) const {
    return {K::PromptMediaInvalidExtension, "invalid media extension for " + e.kind + ": " + e.path,
            Json{{"path", e.path}, {"kind", e.kind}}};
  }
  VelkError operator()(const MediaIo& e) const {
    return {K::PromptMediaIo, "media io error: " + e.source, Json{{"source", e.source}}};
  }
  VelkError operator()(const EmptyModel&) const {
    return {K::PromptEmptyModel, "prompt model must be non-empty", Json::object()};
  }
  VelkError operator()(const InvalidResponseSchema&) const {
    return {K::PromptInvalidResponseSchema, "response_type JsonSchema schema must be a JSON object", Json::object()};
  }
  VelkError operator()(const LoaderBadExtension& e) const {
    return {K::PromptLoaderBadExtension, "prompt card loader extension is unsupported: " + option_text(e.extension),
            Json{{"extension", e.extension ? Json(*e.extension) : Json(nullptr)}}};
  }
  VelkError operator()(const LoaderIo& e) const {
    return {K::PromptLoaderIo, "prompt card loader IO failure at " + e.path + ": " + e.source,
            Json{{"path", e.path}, {"source", e.source}}};
  }
  VelkError operator()(const SerializeRequest& e) const {
    return {K::PromptSerializeRequest, "failed to serialize native prompt request: " + e.source,
            Json{{"source", e.source}}};
  }
  VelkError operator()(const ProviderAuthFailed& e) const {
    return {K::PromptProviderAuth, e.provider + " provider authentication failed: " + e.details,
            Json{{"provider", e.provider}, {"details", e.details}}};
  }
  VelkError operator()(const ProviderRateLimit& e) const {
    return {
        K::PromptProviderRateLimit, e.provider + " provider rate limit",
        Json{{"provider", e.provider}, {"retry_after_ms", e.retry_after_ms ? Json(*e.retry_after_ms) : Json(nullptr)}}};
  }
  VelkError operator()(const ProviderUpstream& e) const {
    return {K::PromptProviderUpstream,
            e.provider + " provider upstream failure " + std::to_string(e.status) + ": " + e.details,
            Json{{"provider", e.provider}, {"status", e.status}, {"details", e.details}}};
  }
  VelkError operator()(const ProviderTimeout& e) const {
    return {K::PromptProviderTimeout, e.provider + " provider request timed out", Json{{"provider", e.provider}}};
  }
  VelkError operator()(const ProviderMismatch& e) const {
    return {K::PromptProviderMismatch, "request variant " + e.sent + " does not match provider " + e.provider,
            Json{{"sent", e.sent}, {"provider", e.provider}}};
  }
  VelkError operator()(const SettingsProviderMismatch& e) const {
    return {K::PromptSettingsProviderMismatch,
            "model_settings provider mismatch: expected " + e.expected + ", got " + e.got,
            Json{{"expected", e.expected}, {"got", e.got}}};
  }
  VelkError operator()(const SettingsDecode& e) const {
    return {K::PromptSettingsDecode, "model_settings for " + e.provider + " failed to decode: " + e.source,
            Json{{"provider", e.provider}, {"source", e.source}}};
  }
  VelkError operator()(const MissingVariable& e) const {
    return {K::PromptMissingVariable, "missing render variable: " + e.name, Json{{"name", e.name}}};
  }
  VelkError operator()(const UnsupportedHandoff& e) const {
    return {K::PromptUnsupportedHandoff, "unsupported handoff from " + e.src + " to " + e.dst,
            Json{{"src", e.src}, {"dst", e.dst}}};
  }
  VelkError operator()(const ResponseDecode& e) const {
    return {K::PromptResponseDecode, "response did not match schema " + e.schema_name + ": " + e.source,
            Json{{"schema_name", e.schema_name}, {"source", e.source}}};
  }
};

}  // namespace

VelkError to_velk_error(const PromptCardError& error) { return std::visit(ToCatalogue{}, error); }

}  // namespace velk::spec
