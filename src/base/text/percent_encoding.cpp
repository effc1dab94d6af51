#include "base/text/percent_encoding.hpp"

namespace velk::text {

void append_percent_encoded_segment(std::string& out, std::string_view segment) {
  static constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
  for (const char c : segment) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kUpperHexDigits[byte >> 4];
    out += kUpperHexDigits[byte & 0x0F];
  }
}

}  // namespace velk::text
