#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

// A gateway configuration value that breaks its rule. Text form:
// "gateway field <field> is invalid: <message>".
class GatewayFieldError : public CatalogueFailure {
 public:
  GatewayFieldError(std::string field, std::string message);

  const std::string& field() const noexcept { return field_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  std::string field_;
  std::string message_;
  std::string text_;
};

// The adapters of a deployment (JSON names openai, anthropic, gemini,
// vertex, kuv, openai_compatible).
enum class GatewayAdapterKind : std::uint8_t { OpenAi, Anthropic, Gemini, Vertex, Kuv, OpenAiCompatible };

// The operations a deployment may declare, in their declared order.
enum class GatewayOperation : std::uint8_t {
  ChatCompletions,
  Responses,
  Embeddings,
  Images,
  Audio,
  Batches,
  SystemOne,
};

bool adapter_serves(GatewayAdapterKind adapter, GatewayOperation operation) noexcept;

// A secret store reference "<path>#<key>" (field "source.reference"):
// within 1024 bytes, no control characters, path segments non-empty and
// neither "." nor ".." without '?', '%' or '\', and a non-empty key.
// Returns the text unchanged.
std::string parse_source_reference(std::string_view text);

// The HTTP header that carries a provider key (field "auth.header"): 1 to
// 128 RFC 9110 token characters, not a reserved or security-sensitive name.
// Returns the name in ASCII lowercase.
std::string validate_auth_header_name(std::string_view name);

// A non-negative decimal amount (field "decimal"): 1 to 64 bytes of digits
// with at most one '.' followed by at least one digit. Returns it
// normalised: no leading zeros in the integer part, no trailing zeros in the
// fraction, no '.' without fraction.
std::string parse_non_negative_decimal(std::string_view text);

// A Vertex AI project or location (field "adapter.vertex"): 1 to 128 ASCII
// letters, digits, '-' or '_'. Returns the text unchanged.
std::string validate_vertex_project_location(std::string_view text);

// The models and operations of one deployment: a present model list must be
// non-empty without repeats (field "models"), then a present operation set
// must be non-empty and served by the adapter (field "capabilities").
void validate_adapter_capabilities(GatewayAdapterKind adapter, const std::optional<std::vector<std::string>>& models,
                                   const std::optional<std::set<GatewayOperation>>& capabilities);

}  // namespace velk::spec
