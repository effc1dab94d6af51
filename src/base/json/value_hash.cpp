#include "base/json/value_hash.hpp"

#include <bit>
#include <cstdint>

#include "base/json/value_depth.hpp"
#include "base/value/key_hash.hpp"

namespace velk::json {

namespace {

// A bijective mixer of 64 bits (the finaliser of SplitMix64), so that sums
// of mixed member hashes do not cancel by structure.
std::uint64_t mix(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xBF58476D1CE4E5B9ULL;
  value ^= value >> 27;
  value *= 0x94D049BB133111EBULL;
  value ^= value >> 31;
  return value;
}

std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return mix(seed ^ mix(value + 0x9E3779B97F4A7C15ULL));
}

std::uint64_t hash(const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::null: return mix(1);
    case Json::value_t::boolean: return combine(2, value.get<bool>() ? 1 : 0);
    case Json::value_t::number_unsigned: return combine(3, value.get<std::uint64_t>());
    case Json::value_t::number_integer: {
      // A signed integer that is not negative counts as unsigned.
      const auto number = value.get<std::int64_t>();
      return combine(number < 0 ? 4 : 3, static_cast<std::uint64_t>(number));
    }
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      return combine(5, std::bit_cast<std::uint64_t>(number == 0.0 ? 0.0 : number));
    }
    case Json::value_t::string: return combine(6, member_name_hash(value.get_ref<const std::string&>()));
    case Json::value_t::array: {
      if (depth >= kMaxValueDepth) throw ValueTooDeepError();
      std::uint64_t result = mix(7);
      for (const Json& element : value) result = combine(result, hash(element, depth + 1));
      return result;
    }
    case Json::value_t::object: {
      if (depth >= kMaxValueDepth) throw ValueTooDeepError();
      // Members are summed, so their order does not count.
      std::uint64_t sum = 0;
      for (const auto& [key, member] : value.items()) sum += combine(member_name_hash(key), hash(member, depth + 1));
      return combine(8, sum);
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return mix(9);
}

}  // namespace

std::uint64_t json_value_hash(const Json& value) { return hash(value, 0); }

}  // namespace velk::json
