#include "spec/identity/gateway_fields.hpp"

#include <array>
#include <unordered_set>

#include "base/text/utf8.hpp"
#include "base/value/key_hash.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

constexpr std::string_view kReferenceMessage =
    "must be `<path>#<key>` within 1024 bytes: non-empty path segments other than `.` or `..` without `?`, "
    "`#`, `%`, or `\\`, a non-empty key, and no control characters";

constexpr std::array<std::string_view, 20> kReservedHeaders = {
    "te",
    "via",
    "host",
    "expect",
    "cookie",
    "trailer",
    "upgrade",
    "forwarded",
    "x-real-ip",
    "connection",
    "keep-alive",
    "set-cookie",
    "content-type",
    "authorization",
    "content-length",
    "velk-request-id",
    "www-authenticate",
    "transfer-encoding",
    "proxy-authenticate",
    "proxy-authorization",
};
constexpr std::array<std::string_view, 4> kReservedHeaderPrefixes = {"proxy-", "x-forwarded-", "sec-", "velk-"};

bool is_gateway_digit(char c) { return c >= '0' && c <= '9'; }
bool is_gateway_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_gateway_digit(c)) return false;
  }
  return true;
}

// Well-formed UTF-8 without a character below U+0020 or in U+007F..U+009F.
bool free_of_control_characters(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto ch = velk::text::decode_utf8_at(text, pos);
    if (!ch) return false;
    if (ch->code_point < 0x20 || (ch->code_point >= 0x7F && ch->code_point <= 0x9F)) return false;
    pos += ch->length;
  }
  return true;
}

bool is_token_char(char c) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return is_gateway_letter(c) || is_gateway_digit(c) || kSymbols.find(c) != std::string_view::npos;
}

bool valid_reference_path(std::string_view path) {
  if (path.find_first_of("?%\\") != std::string_view::npos) return false;
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

GatewayFieldError::GatewayFieldError(std::string field, std::string message)
    : field_(std::move(field)),
      message_(std::move(message)),
      text_("gateway field " + field_ + " is invalid: " + message_) {}

bool adapter_serves(GatewayAdapterKind adapter, GatewayOperation operation) noexcept {
  switch (adapter) {
    case GatewayAdapterKind::OpenAi:
    case GatewayAdapterKind::OpenAiCompatible: return operation != GatewayOperation::SystemOne;
    case GatewayAdapterKind::Anthropic:
    case GatewayAdapterKind::Gemini:
    case GatewayAdapterKind::Vertex: return operation == GatewayOperation::ChatCompletions;
    case GatewayAdapterKind::Kuv:
      return operation == GatewayOperation::ChatCompletions || operation == GatewayOperation::SystemOne;
  }
  return false;
}

std::string parse_source_reference(std::string_view text) {
  const GatewayFieldError failure("source.reference", std::string(kReferenceMessage));
  if (text.size() > 1024 || !free_of_control_characters(text)) throw failure;
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) throw failure;
  if (!valid_reference_path(text.substr(0, hash))) throw failure;
  if (hash + 1 == text.size()) throw failure;
  return std::string(text);
}

std::string validate_auth_header_name(std::string_view name) {
  bool valid = !name.empty() && name.size() <= 128;
  for (char c : name) valid = valid && is_token_char(c);
  if (!valid) throw GatewayFieldError("auth.header", "must be a valid HTTP field name");

  std::string lowered(name);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  bool reserved = false;
  for (std::string_view header : kReservedHeaders) reserved = reserved || lowered == header;
  for (std::string_view prefix : kReservedHeaderPrefixes) reserved = reserved || lowered.starts_with(prefix);
  if (reserved) throw GatewayFieldError("auth.header", "names a reserved or security-sensitive header");
  return lowered;
}

std::string parse_non_negative_decimal(std::string_view text) {
  const GatewayFieldError failure("decimal", "must be a non-negative decimal");
  if (text.empty() || text.size() > 64) throw failure;
  const std::size_t dot = text.find('.');
  std::string_view integer = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (integer.empty() || !all_digits(integer) || !all_digits(fraction)) throw failure;
  if (dot != std::string_view::npos && fraction.empty()) throw failure;

  while (integer.size() > 1 && integer.front() == '0') integer.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string normalised(integer);
  if (!fraction.empty()) {
    normalised += ".";
    normalised += fraction;
  }
  return normalised;
}

std::string validate_vertex_project_location(std::string_view text) {
  bool valid = !text.empty() && text.size() <= 128;
  for (char c : text) valid = valid && (is_gateway_letter(c) || is_gateway_digit(c) || c == '-' || c == '_');
  if (!valid) {
    throw GatewayFieldError("adapter.vertex", "project and location must be 1..=128 ASCII alphanumerics, '-' or '_'");
  }
  return std::string(text);
}

void validate_adapter_capabilities(GatewayAdapterKind adapter, const std::optional<std::vector<std::string>>& models,
                                   const std::optional<std::set<GatewayOperation>>& capabilities) {
  if (models) {
    if (models->empty()) throw GatewayFieldError("models", "must be omitted or list at least one model");
    std::unordered_set<std::string_view, json::NameHash> seen;
    for (const std::string& model : *models) {
      if (!seen.insert(model).second) throw GatewayFieldError("models", "must not list a model twice");
    }
  }
  if (capabilities) {
    if (capabilities->empty()) {
      throw GatewayFieldError("capabilities", "must be omitted or declare at least one operation");
    }
    for (GatewayOperation operation : *capabilities) {
      if (!adapter_serves(adapter, operation)) {
        throw GatewayFieldError("capabilities", "declares an operation the adapter does not serve");
      }
    }
  }
}

VelkError GatewayFieldError::to_velk_error() const {
  return VelkError(VelkErrorKind::GatewayInvalidConfiguration, what(), Json{{"field", field_}});
}

}  // namespace velk::spec
