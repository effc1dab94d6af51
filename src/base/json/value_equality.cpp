#include "base/json/value_equality.hpp"

#include <cstdint>

#include "base/json/value_depth.hpp"

namespace velk::json {

namespace {

enum class Kind { kNull, kBoolean, kUnsigned, kNegative, kFloat, kText, kArray, kObject, kOther };

Kind kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return Kind::kNull;
    case Json::value_t::boolean: return Kind::kBoolean;
    case Json::value_t::number_unsigned: return Kind::kUnsigned;
    case Json::value_t::number_integer: return value.get<std::int64_t>() < 0 ? Kind::kNegative : Kind::kUnsigned;
    case Json::value_t::number_float: return Kind::kFloat;
    case Json::value_t::string: return Kind::kText;
    case Json::value_t::array: return Kind::kArray;
    case Json::value_t::object: return Kind::kObject;
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return Kind::kOther;
}

bool equal(const Json& left, const Json& right, int depth) {
  const Kind kind = kind_of(left);
  if (kind != kind_of(right)) return false;
  switch (kind) {
    case Kind::kUnsigned: return left.get<std::uint64_t>() == right.get<std::uint64_t>();
    case Kind::kNegative: return left.get<std::int64_t>() == right.get<std::int64_t>();
    case Kind::kFloat: return left.get<double>() == right.get<double>();
    case Kind::kArray: {
      if (depth >= kMaxValueDepth) throw ValueTooDeepError();
      const auto& a = left.get_ref<const Json::array_t&>();
      const auto& b = right.get_ref<const Json::array_t&>();
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!equal(a[i], b[i], depth + 1)) return false;
      }
      return true;
    }
    case Kind::kObject: {
      if (depth >= kMaxValueDepth) throw ValueTooDeepError();
      const auto& a = left.get_ref<const Json::object_t&>();
      const auto& b = right.get_ref<const Json::object_t&>();
      if (a.size() != b.size()) return false;
      // Keys are unique within an object, so equal sizes and every key of
      // one found with an equal value in the other means the same key set.
      for (const auto& [key, value] : a) {
        const auto other = b.find(key);
        if (other == b.end() || !equal(value, other->second, depth + 1)) return false;
      }
      return true;
    }
    case Kind::kNull:
    case Kind::kBoolean:
    case Kind::kText:
    case Kind::kOther: break;
  }
  return left == right;
}

}  // namespace

bool json_values_equal(const Json& left, const Json& right) { return equal(left, right, 0); }

}  // namespace velk::json
