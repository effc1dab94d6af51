#include "spec/identity/semver.hpp"

namespace velk::spec {

namespace {

bool is_numeric(std::string_view id) {
  for (char c : id) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string_view next_identifier(std::string_view& list) {
  const std::size_t dot_at = list.find('.');
  const std::string_view id = list.substr(0, dot_at);
  list = dot_at == std::string_view::npos ? std::string_view{} : list.substr(dot_at + 1);
  return id;
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_numeric = is_numeric(a);
  const bool b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros, a longer number is larger.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering compare_precedence(const SemVersion& a, const SemVersion& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() <=> b.pre.empty();
  std::string_view left = a.pre;
  std::string_view right = b.pre;
  while (!left.empty() && !right.empty()) {
    if (auto c = compare_identifier(next_identifier(left), next_identifier(right)); c != 0) return c;
  }
  return !left.empty() <=> !right.empty();
}

}  // namespace velk::spec
