#include "spec/graph/card_key.hpp"

#include <functional>
#include <string_view>

namespace velk::spec {

CardKey card_key(const CardRef& ref) {
  CardKey key;
  key.kind = ref.kind;
  if (ref.space) key.space = ref.space->text();
  key.name = ref.name.text();
  key.version = ref.version.text();
  return key;
}

std::size_t CardKeyHash::operator()(const CardKey& key) const noexcept {
  const std::hash<std::string_view> text_hash;
  std::size_t hash = static_cast<std::size_t>(key.kind);
  const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  mix(key.space ? text_hash(*key.space) : 0x5bd1e995U);
  mix(text_hash(key.name));
  mix(text_hash(key.version));
  return hash;
}

}  // namespace velk::spec
