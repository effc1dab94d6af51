#include "client/admin/path_segment.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
         byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string encode_path_segment(std::string_view text, std::string_view what) {
  if (text.empty() || text == "." || text == "..") {
    throw spec::VelkError(spec::VelkErrorKind::Validation, std::string(what) + " is not a usable path segment",
                          Json{{"field", std::string(what)}, {"reason", "path_segment"}});
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (is_unreserved(byte)) {
      encoded.push_back(character);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

}  // namespace velk::client
