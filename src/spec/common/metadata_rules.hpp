#pragma once

#include <string_view>

namespace velk::spec {

// The faults that the rules for label and annotation keys and values report,
// in their fixed order.
enum class MetadataRuleError {
  InvalidKey,
  InvalidLabelValue,
  AnnotationValueTooLong,
  ReservedKeyPrefix,
  SecretLooking,
};

// The fixed message of each fault, which is its whole error text.
std::string_view metadata_rule_message(MetadataRuleError error) noexcept;

// A qualified key: an optional DNS-style prefix of at most 253 bytes ending
// in "/", then a name of 1 to 63 bytes that begins and ends with an ASCII
// letter or digit and holds only those, "-", "_" and ".".
bool is_valid_metadata_key(std::string_view key) noexcept;

// Empty, or at most 63 bytes shaped like the name of a qualified key.
bool is_valid_label_value(std::string_view value) noexcept;

}  // namespace velk::spec
