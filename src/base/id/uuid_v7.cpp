#include <chrono>

#include "base/crypto/random.hpp"
#include "base/id/uuid.hpp"

namespace velk::id {

Uuid Uuid::new_v7() {
  Uuid::Bytes bytes{};
  crypto::fill_random(std::span(bytes).subspan(6));
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  for (std::size_t i = 0; i < 6; ++i) {
    bytes[i] = static_cast<std::uint8_t>(millis >> (8 * (5 - i)));
  }
  bytes[6] = static_cast<std::uint8_t>(0x70 | (bytes[6] & 0x0F));
  bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));
  return Uuid(bytes);
}

}  // namespace velk::id
