#include "drune/providers/endpoints.hpp"

namespace velk::drune {
namespace {

void append_path_segment(std::string& out, std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : segment) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (kept) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
}

}  // namespace

std::string gemini_endpoint(std::string_view base_url, std::string_view model, std::string_view method) {
  std::string url(base_url);
  url += "/v1beta/models/";
  append_path_segment(url, model);
  url += ':';
  url += method;
  return url;
}

std::string vertex_endpoint(std::string_view base_url, std::string_view project, std::string_view location,
                            std::string_view model, std::string_view method) {
  std::string url(base_url);
  url += "/v1/projects/";
  append_path_segment(url, project);
  url += "/locations/";
  append_path_segment(url, location);
  url += "/publishers/google/models/";
  append_path_segment(url, model);
  url += ':';
  url += method;
  return url;
}

}  // namespace velk::drune
