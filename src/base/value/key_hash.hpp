#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velk::json {

// The hash of an object member name: SipHash-1-3 under a key drawn at random
// once per process, so that names chosen by an outside party cannot be made
// to collide in the member index of wide objects.
std::uint64_t member_name_hash(std::string_view name) noexcept;

// member_name_hash as the hasher of an unordered container of names that
// come from outside.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return member_name_hash(name); }
};

}  // namespace velk::json
