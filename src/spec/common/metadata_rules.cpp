#include "spec/common/metadata_rules.hpp"

#include <cstddef>

#include "spec/identity/secret_values.hpp"

namespace velk::spec {
namespace {

constexpr std::size_t kMaxPrefixBytes = 253;
constexpr std::size_t kMaxSegmentBytes = 63;

bool is_alphanumeric(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 1 to 63 bytes, alphanumeric at both ends, and inside only alphanumerics
// and the characters of `inner_extra`.
bool is_qualified_segment(std::string_view text, std::string_view inner_extra) noexcept {
  if (text.empty() || text.size() > kMaxSegmentBytes) return false;
  if (!is_alphanumeric(text.front()) || !is_alphanumeric(text.back())) return false;
  for (char c : text) {
    if (!is_alphanumeric(c) && inner_extra.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool is_dns_prefix(std::string_view prefix) noexcept {
  if (prefix.empty() || prefix.size() > kMaxPrefixBytes) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = prefix.find('.', start);
    const std::string_view label = prefix.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!is_qualified_segment(label, "-")) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

constexpr std::string_view kNameInnerCharacters = "-_.";

// The rules a label and an annotation key share, in their order.
std::optional<MetadataRuleError> metadata_key_fault(std::string_view key) {
  if (!is_valid_metadata_key(key)) return MetadataRuleError::InvalidKey;
  if (is_reserved_metadata_key(key)) return MetadataRuleError::ReservedKeyPrefix;
  if (looks_like_secret(key)) return MetadataRuleError::SecretLooking;
  return std::nullopt;
}

}  // namespace

std::string_view metadata_rule_message(MetadataRuleError error) noexcept {
  switch (error) {
    case MetadataRuleError::InvalidKey:
      return "metadata key must match [prefix/]name with DNS-style prefix and qualified name";
    case MetadataRuleError::InvalidLabelValue:
      return "label value must be empty or a qualified string with at most 63 characters";
    case MetadataRuleError::AnnotationValueTooLong: return "annotation value must be at most 4096 characters";
    case MetadataRuleError::ReservedKeyPrefix: return "metadata key uses a reserved Velk prefix";
    case MetadataRuleError::SecretLooking: return "metadata must not contain secret-looking keys or values";
  }
  return {};
}

bool is_valid_metadata_key(std::string_view key) noexcept {
  const std::size_t slash = key.find('/');
  if (slash == std::string_view::npos) return is_qualified_segment(key, kNameInnerCharacters);
  return is_dns_prefix(key.substr(0, slash)) && is_qualified_segment(key.substr(slash + 1), kNameInnerCharacters);
}

bool is_valid_label_value(std::string_view value) noexcept {
  return value.empty() || is_qualified_segment(value, kNameInnerCharacters);
}

bool is_reserved_metadata_key(std::string_view key) noexcept {
  return key.starts_with(kReservedKeyPrefix) || key.starts_with(kReservedInternalKeyPrefix);
}

std::optional<MetadataRuleError> label_entry_fault(std::string_view key, std::string_view value) {
  if (auto fault = metadata_key_fault(key)) return fault;
  if (!is_valid_label_value(value)) return MetadataRuleError::InvalidLabelValue;
  if (looks_like_secret(value)) return MetadataRuleError::SecretLooking;
  return std::nullopt;
}

std::optional<MetadataRuleError> annotation_entry_fault(std::string_view key, std::string_view value) {
  if (auto fault = metadata_key_fault(key)) return fault;
  if (value.size() > kAnnotationValueMaxBytes) return MetadataRuleError::AnnotationValueTooLong;
  if (looks_like_secret(value)) return MetadataRuleError::SecretLooking;
  return std::nullopt;
}

}  // namespace velk::spec
