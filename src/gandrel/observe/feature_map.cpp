#include "gandrel/observe/feature_map.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "gandrel/observe/observation_input.hpp"
#include "ingest/batch/row_members.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/drift_spec.hpp"

namespace velk::gandrel::observe {
namespace {

[[noreturn]] void refuse(std::string message, Json details = Json()) {
  throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation, std::move(message), std::move(details));
}

Json series_details(const std::string& series) {
  Json details = Json::object();
  details["series"] = series;
  return details;
}

[[noreturn]] void refuse_integer(const std::string& series, Json value) {
  Json details = series_details(series);
  details["value"] = std::move(value);
  refuse("integer feature exceeds exact Float64 range", std::move(details));
}

[[noreturn]] void refuse_not_finite(const std::string& series) {
  refuse("float feature must be finite", series_details(series));
}

bool is_integer_literal(std::string_view raw) {
  if (raw.empty()) return false;
  if (!(raw.front() == '-' || (raw.front() >= '0' && raw.front() <= '9'))) return false;
  return raw.find_first_of(".eE") == std::string_view::npos;
}

template <class Integer>
bool reads_as(std::string_view raw) {
  Integer value{};
  const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  return error == std::errc() && end == raw.data() + raw.size();
}

bool within_exact_range(const Json& number) {
  if (number.is_number_unsigned()) {
    return number.get<std::uint64_t>() <= static_cast<std::uint64_t>(kExactFloatIntegerLimit);
  }
  const std::int64_t value = number.get<std::int64_t>();
  return value >= -kExactFloatIntegerLimit && value <= kExactFloatIntegerLimit;
}

// The value pass: the first member whose value no feature kind can hold.
void check_feature_values(const Json& object) {
  for (const auto& [name, value] : object.items()) {
    if (value.is_boolean() || value.is_string()) continue;
    if (value.is_null() || value.is_array() || value.is_object()) {
      Json details = series_details(name);
      details["received"] = std::string(json_kind_name(value));
      refuse("feature values must be boolean, integer, finite float, or string", std::move(details));
    }
    if (value.is_number_float()) {
      if (!std::isfinite(value.get<double>())) refuse_not_finite(name);
      continue;
    }
    if (!within_exact_range(value)) refuse_integer(name, value);
  }
}

FeatureValue feature_value_of(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return value.get<double>();
  return value.get<std::string>();
}

[[noreturn]] void refuse_feature_map(std::string source) {
  Json details = Json::object();
  details["source"] = std::move(source);
  refuse("drift features are not a valid feature map", std::move(details));
}

}  // namespace

void check_feature_integer_literals(std::string_view text) {
  const std::optional<ingest::RowMembers> members = ingest::read_row_members(text);
  if (!members) return;
  for (const auto& [name, raw] : *members) {
    if (!is_integer_literal(raw)) continue;
    if (reads_as<std::int64_t>(raw) || reads_as<std::uint64_t>(raw)) continue;
    refuse_integer(name, std::string(raw));
  }
}

FeatureMap read_feature_map(const Json& value) {
  if (!value.is_object()) {
    Json details = Json::object();
    details["received"] = std::string(json_kind_name(value));
    refuse("drift features must be a JSON object of scalar values", std::move(details));
  }
  if (value.empty()) refuse("drift features must name at least one feature");
  check_feature_values(value);
  FeatureMap features;
  for (const auto& [name, member] : value.items()) {
    if (!spec::is_feature_name(name)) refuse_feature_map("identifier must match [a-z][a-z0-9_-]{2,63}");
    features.insert_or_assign(name, feature_value_of(member));
  }
  return features;
}

std::pair<Json, Json> project_feature(const std::string& series, const FeatureValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return {Json(), *flag ? "true" : "false"};
  if (const std::int64_t* integer = std::get_if<std::int64_t>(&value)) {
    if (*integer < -kExactFloatIntegerLimit || *integer > kExactFloatIntegerLimit) refuse_integer(series, *integer);
    return {Json(static_cast<double>(*integer)), std::to_string(*integer)};
  }
  if (const double* number = std::get_if<double>(&value)) {
    if (!std::isfinite(*number)) refuse_not_finite(series);
    return {Json(*number), canonical_float_string(*number)};
  }
  return {Json(), std::get<std::string>(value)};
}

std::string canonical_float_string(double value) {
  // The shortest round-trip digits and decimal exponent: "d.ddde±X".
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  std::string sign;
  if (mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e + 1);
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);
  const int point = exponent + 1;  // digits before the decimal point
  const int count = static_cast<int>(digits.size());
  if (point > -6 && point <= 10) {
    if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (point >= count) return sign + digits + std::string(static_cast<std::size_t>(point - count), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  std::string text = sign + digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  return text + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

}  // namespace velk::gandrel::observe
