#include "spec/verifier/json_path_rule.hpp"

#include "base/record/value_codecs.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

constexpr std::size_t kMaxJsonPathBytes = 1024;

[[noreturn]] void refuse(std::string message) { throw VelkError(VelkErrorKind::Validation, std::move(message)); }

// U+0000 to U+001F and U+007F to U+009F (the latter encoded C2 80..C2 9F).
bool control_at(const std::string& path, std::size_t at) {
  const auto byte = static_cast<unsigned char>(path[at]);
  if (byte < 0x20 || byte == 0x7F) return true;
  if (byte == 0xC2 && at + 1 < path.size()) {
    const auto next = static_cast<unsigned char>(path[at + 1]);
    return next >= 0x80 && next <= 0x9F;
  }
  return false;
}

}  // namespace

std::string validate_json_path(std::string path) {
  if (path.empty() || path.front() != '$') refuse("json_path must start with `$`");
  if (path.size() > kMaxJsonPathBytes) {
    refuse("json_path length must be <= 1024, got " + std::to_string(path.size()));
  }
  long depth = 0;
  bool in_double = false;
  bool in_single = false;
  bool escaped = false;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (control_at(path, at)) refuse("json_path contains control characters");
    const char c = path[at];
    const bool this_escaped = escaped;
    escaped = false;
    if (c == '\\') {
      escaped = !this_escaped;
    } else if (c == '"') {
      if (!this_escaped && !in_single) in_double = !in_double;
    } else if (c == '\'') {
      if (!this_escaped && !in_double) in_single = !in_single;
    } else if (c == '[') {
      if (!in_double && !in_single) ++depth;
    } else if (c == ']') {
      if (!in_double && !in_single && --depth < 0) refuse("json_path has unbalanced `]`");
    }
  }
  if (depth != 0 || in_double || in_single) refuse("json_path has unbalanced brackets or quotes");
  return path;
}

std::string JsonPathCodec::read(record::Source& source) {
  std::string text = record::read_text(source);
  try {
    return validate_json_path(std::move(text));
  } catch (const VelkError& error) {
    source.fail_here(error.text());
  }
}

}  // namespace velk::spec
