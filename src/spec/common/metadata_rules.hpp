#pragma once

#include <cstddef>
#include <optional>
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

// The longest annotation value, in bytes of UTF-8.
inline constexpr std::size_t kAnnotationValueMaxBytes = 4096;

// The key prefixes the platform keeps for itself: its label domain and the
// internal form of that domain.
inline constexpr std::string_view kReservedKeyPrefix = "velk.io/";
inline constexpr std::string_view kReservedInternalKeyPrefix = "internal.velk.io/";

// True when the key begins with either reserved prefix (byte-wise).
bool is_reserved_metadata_key(std::string_view key) noexcept;

// The first rule a label entry breaks, in this order: the key's form, a
// reserved key prefix, a secret-looking key, the value's form, a
// secret-looking value. None when it breaks none.
std::optional<MetadataRuleError> label_entry_fault(std::string_view key, std::string_view value);

// The same for an annotation entry, whose value may hold any text of at most
// kAnnotationValueMaxBytes bytes in place of the label value's form.
std::optional<MetadataRuleError> annotation_entry_fault(std::string_view key, std::string_view value);

}  // namespace velk::spec
