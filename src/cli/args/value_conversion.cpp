#include "cli/args/value_conversion.hpp"

#include <limits>
#include <optional>
#include <stdexcept>

#include "cli/args/parse_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/url_parse_error.hpp"
#include "spec/identity/uuid_v7.hpp"

namespace velk::cli::args {
namespace {

// Why a decimal integer does not convert, in the words of the integer
// parser users of the command line know.
constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";

// An optional sign then decimal digits, within [min, max]; a minus sign is
// a digit fault for a type without negative values. Gives the value or the
// fault.
struct IntegerText {
  std::optional<std::int64_t> signed_value;
  std::optional<std::uint64_t> unsigned_value;
  std::string_view fault;
};

IntegerText integer_from_text(std::string_view text, bool is_signed, std::uint64_t max_magnitude,
                              std::uint64_t min_magnitude) {
  if (text.empty()) return {.fault = kEmptyInteger};
  bool negative = false;
  std::string_view digits = text;
  if (digits.front() == '+' || (is_signed && digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
    if (digits.empty()) return {.fault = kInvalidDigit};
  }
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return {.fault = kInvalidDigit};
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    if (overflow || magnitude > min_magnitude) return {.fault = kTooSmall};
    return {.signed_value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1};
  }
  if (overflow || magnitude > max_magnitude) return {.fault = kTooLarge};
  if (is_signed) return {.signed_value = static_cast<std::int64_t>(magnitude)};
  return {.unsigned_value = magnitude};
}

std::string quoted_for_message(std::string_view text) { return "'" + std::string(text) + "'"; }

ArgParseError invalid_value(const ArgSpec& arg, std::string_view text, std::string_view reason,
                            const std::vector<std::string>& command_path) {
  return ArgParseError(ArgParseError::Kind::InvalidValue,
                       "invalid value " + quoted_for_message(text) + " for " + quoted_for_message(display_name(arg)) +
                           ": " + std::string(reason),
                       command_path);
}

ArgValue choice_value(const ArgSpec& arg, std::string_view text, const std::vector<std::string>& command_path) {
  std::string names;
  for (std::size_t i = 0; i < arg.choices.size(); ++i) {
    if (arg.choices[i].name == text) return ChoiceIndex{i};
    if (i > 0) names += ", ";
    names += arg.choices[i].name;
  }
  throw ArgParseError(ArgParseError::Kind::InvalidValue,
                      "invalid value " + quoted_for_message(text) + " for " + quoted_for_message(display_name(arg)) +
                          "\n  [possible values: " + names + "]",
                      command_path);
}

ArgValue integer_value(const ArgSpec& arg, std::string_view text, const std::vector<std::string>& command_path) {
  IntegerText number;
  switch (arg.kind) {
    case ValueKind::I32:
      number = integer_from_text(text, true, std::numeric_limits<std::int32_t>::max(),
                                 std::uint64_t{1} + std::numeric_limits<std::int32_t>::max());
      break;
    case ValueKind::U32: number = integer_from_text(text, false, std::numeric_limits<std::uint32_t>::max(), 0); break;
    default: number = integer_from_text(text, false, std::numeric_limits<std::uint64_t>::max(), 0); break;
  }
  if (number.signed_value) return *number.signed_value;
  if (number.unsigned_value) return *number.unsigned_value;
  throw invalid_value(arg, text, number.fault, command_path);
}

}  // namespace

ArgValue convert_value(const ArgSpec& arg, std::string_view text, const std::vector<std::string>& command_path) {
  try {
    switch (arg.kind) {
      case ValueKind::Flag: return text == "true";
      case ValueKind::Text: return std::string(text);
      case ValueKind::Path:
        if (text.empty()) {
          throw ArgParseError(
              ArgParseError::Kind::ValueRequired,
              "a value is required for " + quoted_for_message(display_name(arg)) + " but none was supplied",
              command_path);
        }
        return std::string(text);
      case ValueKind::Url: return AbsoluteUrl{std::string(text), spec::parse_url(text)};
      case ValueKind::TenantSlug: spec::is_valid_tenant_slug(text); return std::string(text);
      case ValueKind::Uuid: return id::Uuid::parse(text);
      case ValueKind::UuidV7: return spec::parse_uuid_v7_value(text);
      case ValueKind::Identifier:
        if (!spec::is_valid_identifier(text, spec::kIdentifierMinLength)) {
          throw spec::IdentifierError(spec::IdentifierErrorKind::InvalidToken);
        }
        return std::string(text);
      case ValueKind::I32:
      case ValueKind::U32:
      case ValueKind::U64: return integer_value(arg, text, command_path);
      case ValueKind::CardRef: return spec::parse_card_ref(text);
      case ValueKind::Choice: return choice_value(arg, text, command_path);
    }
  } catch (const spec::UrlParseError& error) {
    throw invalid_value(arg, text, error.message(), command_path);
  } catch (const spec::IdentifierError& error) {
    throw invalid_value(arg, text, error.what(), command_path);
  } catch (const id::UuidParseError& error) {
    throw invalid_value(arg, text, error.message(), command_path);
  } catch (const spec::CardRefParseError& error) {
    throw invalid_value(arg, text, error.what(), command_path);
  }
  throw std::logic_error("unknown argument value kind");
}

}  // namespace velk::cli::args
