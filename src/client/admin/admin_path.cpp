#include "client/admin/admin_path.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

bool is_unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string admin_path_segment(std::string_view name, std::string_view field) {
  if (name.empty() || name == "." || name == "..") {
    throw spec::VelkError(spec::VelkErrorKind::Validation, std::string(field) + " is not a usable path segment",
                          Json{{"field", std::string(field)}});
  }
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string segment;
  segment.reserve(name.size());
  for (char c : name) {
    if (is_unreserved(c)) {
      segment += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    segment += '%';
    segment += kDigits[byte >> 4];
    segment += kDigits[byte & 0xF];
  }
  return segment;
}

}  // namespace velk::client
