#include "spec/graph/json_equality.hpp"

namespace velk::spec {
namespace {

bool is_integer(const Json& value) { return value.is_number_integer(); }

}  // namespace

bool json_same_value(const Json& left, const Json& right) {
  if (is_integer(left) || is_integer(right)) {
    if (!is_integer(left) || !is_integer(right)) return false;
    if (left.is_number_unsigned() != right.is_number_unsigned()) {
      // One is negative (signed) while the other holds an unsigned value.
      const Json& signed_value = left.is_number_unsigned() ? right : left;
      if (signed_value.get<std::int64_t>() < 0) return false;
    }
    return left.get<std::int64_t>() == right.get<std::int64_t>() &&
           left.get<std::uint64_t>() == right.get<std::uint64_t>();
  }
  if (left.type() != right.type()) return false;
  if (left.is_object()) {
    if (left.size() != right.size()) return false;
    for (const auto& [key, value] : left.items()) {
      const auto other = right.find(key);
      if (other == right.end() || !json_same_value(value, *other)) return false;
    }
    return true;
  }
  if (left.is_array()) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (!json_same_value(left[i], right[i])) return false;
    }
    return true;
  }
  return left == right;
}

}  // namespace velk::spec
