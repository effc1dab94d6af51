#include "zorv/operators/text_operators.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "zorv/operators/text_validators.hpp"
#include "zorv/operators/value_rules.hpp"

namespace velk::zorv {

using spec::OperatorKind;

namespace {

// The full Unicode lowercase mapping (final sigma included). ASCII text maps
// within ASCII, letter by letter.
std::string lowercase(const std::string& text) {
  std::string out;
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
  }
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

bool text_passes(OperatorKind kind, const std::string& a, const std::string& e) {
  switch (kind) {
    case OperatorKind::Contains: return a.find(e) != std::string::npos;
    case OperatorKind::NotContains: return a.find(e) == std::string::npos;
    case OperatorKind::ContainsIgnoreCase: return lowercase(a).find(lowercase(e)) != std::string::npos;
    case OperatorKind::StartsWith: return a.starts_with(e);
    default: return a.ends_with(e);
  }
}

bool text_is_valid(OperatorKind kind, const std::string& text) {
  switch (kind) {
    case OperatorKind::IsEmail: return is_email_text(text);
    case OperatorKind::IsUrl: return is_url_text(text);
    case OperatorKind::IsUuid: return is_uuid_text(text);
    case OperatorKind::IsIpv4: return is_ipv4_text(text);
    case OperatorKind::IsIpv6: return is_ipv6_text(text);
    default: return is_json_text(text);
  }
}

RE2::Options pattern_options() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

}  // namespace

OperatorOutcome match_text(OperatorKind kind, const Json& actual, const Json& expected) {
  if (!actual.is_string() || !expected.is_string()) {
    return kind_mismatch(kind, value_kind_name(actual), value_kind_name(expected));
  }
  const bool passed = text_passes(kind, actual.get_ref<const std::string&>(), expected.get_ref<const std::string&>());
  return OperatorVerdict{actual, expected, passed};
}

OperatorOutcome validate_text(OperatorKind kind, const Json& actual) {
  if (!actual.is_string()) return kind_mismatch(kind, value_kind_name(actual), "null");
  return OperatorVerdict{actual, std::nullopt, text_is_valid(kind, actual.get_ref<const std::string&>())};
}

CompiledPattern::CompiledPattern(const std::string& pattern)
    : regex_(std::make_shared<const RE2>(pattern, pattern_options())) {}

OperatorOutcome match_regex(OperatorKind kind, const CompiledPattern& pattern, const Json& actual) {
  if (!actual.is_string()) return kind_mismatch(kind, value_kind_name(actual), "null");
  if (!pattern.ok()) {
    return OperatorRegex{std::string(spec::operator_kind_name(kind)), pattern.pattern(), pattern.regex().error()};
  }
  const bool found = RE2::PartialMatch(actual.get_ref<const std::string&>(), pattern.regex());
  return OperatorVerdict{actual, Json(pattern.pattern()), kind == OperatorKind::MatchesRegex ? found : !found};
}

}  // namespace velk::zorv
