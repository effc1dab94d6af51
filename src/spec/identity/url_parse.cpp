#include "spec/identity/url_parse.hpp"

#include <cstdint>
#include <vector>

namespace velk::spec {

namespace {

[[noreturn]] void fail(std::string_view message) { throw UrlParseError(message); }

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_url_digit(char c) { return c >= '0' && c <= '9'; }

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// Leading and trailing C0 controls and spaces go; tabs and newlines
// anywhere go.
std::string clean_input(std::string_view text) {
  auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && c0_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

bool is_single_dot(std::string_view segment) { return segment == "." || segment == "%2e" || segment == "%2E"; }

bool is_double_dot(std::string_view segment) {
  for (std::string_view dots : {"..", ".%2e", ".%2E", "%2e.", "%2E.", "%2e%2e", "%2E%2E", "%2e%2E", "%2E%2e"}) {
    if (segment == dots) return true;
  }
  return false;
}

bool is_path_separator(char c, bool special) { return c == '/' || (special && c == '\\'); }

// A hierarchical path starting with a separator (or empty); dot segments
// resolved.
std::string resolve_path(std::string_view text, bool special) {
  if (text.empty()) return special ? "/" : "";
  std::vector<std::string> segments;
  std::size_t pos = is_path_separator(text.front(), special) ? 1 : 0;
  while (true) {
    std::size_t end = pos;
    while (end < text.size() && !is_path_separator(text[end], special)) ++end;
    const std::string_view segment = text.substr(pos, end - pos);
    const bool last = end >= text.size();
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.emplace_back(segment);
    }
    if (last) break;
    pos = end + 1;
  }
  std::string path;
  for (const std::string& segment : segments) path += "/" + segment;
  return path.empty() ? "/" : path;
}

// Splits "?query#fragment" off the end of `rest`.
void take_query_and_fragment(std::string_view& rest, ParsedUrl& url) {
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
}

std::optional<std::uint16_t> parse_port(std::string_view text, std::string_view scheme) {
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_url_digit(c)) fail(url_fault::kInvalidPort);
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) fail(url_fault::kInvalidPort);
  }
  const auto port = static_cast<std::uint16_t>(value);
  if (default_port(scheme) == port) return std::nullopt;
  return port;
}

// Reads "userinfo@host:port" up to the end of the authority; returns the
// rest of the text.
std::string_view read_authority(std::string_view text, ParsedUrl& url, bool special) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#' &&
         !(special && text[end] == '\\')) {
    ++end;
  }
  std::string_view authority = text.substr(0, end);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const std::size_t colon = userinfo.find(':');
    url.username = std::string(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) url.password = std::string(userinfo.substr(colon + 1));
    authority = authority.substr(at + 1);
  }

  // The port separator is the first ':' outside brackets.
  std::size_t colon = 0;
  bool in_brackets = false;
  for (; colon < authority.size(); ++colon) {
    const char c = authority[colon];
    if (c == '[') in_brackets = true;
    if (c == ']') in_brackets = false;
    if (c == ':' && !in_brackets) break;
  }
  const std::string_view host = authority.substr(0, colon);
  const bool has_port = colon < authority.size();
  if (host.empty()) {
    if (special || has_port) fail(url_fault::kEmptyHost);
  } else {
    url.host = special ? parse_special_host(host) : parse_opaque_host(host);
  }
  if (has_port) url.port = parse_port(authority.substr(colon + 1), url.scheme);
  return text.substr(end);
}

bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

// After "file:": an optional host after two slashes ("localhost" and a
// drive letter are no host), then the path.
std::string_view read_file_host(std::string_view rest, ParsedUrl& url) {
  if (rest.size() < 2 || !is_path_separator(rest[0], true) || !is_path_separator(rest[1], true)) return rest;
  const std::string_view after = rest.substr(2);
  std::size_t end = 0;
  while (end < after.size() && after[end] != '/' && after[end] != '\\' && after[end] != '?' && after[end] != '#') {
    ++end;
  }
  const std::string_view host = after.substr(0, end);
  if (is_windows_drive_letter(host)) return rest.substr(1);
  if (!host.empty()) {
    UrlHost parsed = parse_special_host(host);
    if (!(parsed.kind == UrlHost::Kind::Domain && parsed.domain == "localhost")) url.host = std::move(parsed);
  }
  return after.substr(end);
}

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

ParsedUrl parse_url(std::string_view text) {
  if (text.size() > UINT32_MAX) fail(url_fault::kOverflow);
  const std::string input = clean_input(text);
  std::string_view rest = input;

  if (rest.empty() || !is_alpha(rest.front())) fail(url_fault::kRelativeWithoutBase);
  std::size_t scheme_end = 1;
  while (scheme_end < rest.size() && (is_alpha(rest[scheme_end]) || is_url_digit(rest[scheme_end]) ||
                                      rest[scheme_end] == '+' || rest[scheme_end] == '-' || rest[scheme_end] == '.')) {
    ++scheme_end;
  }
  if (scheme_end >= rest.size() || rest[scheme_end] != ':') fail(url_fault::kRelativeWithoutBase);

  ParsedUrl url;
  for (char c : rest.substr(0, scheme_end)) {
    url.scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  rest.remove_prefix(scheme_end + 1);
  const bool special = is_special(url.scheme);

  if (url.scheme == "file") {
    rest = read_file_host(rest, url);
  } else if (special) {
    while (!rest.empty() && is_path_separator(rest.front(), true)) rest.remove_prefix(1);
    rest = read_authority(rest, url, true);
  } else if (rest.starts_with("//")) {
    rest = read_authority(rest.substr(2), url, false);
  } else if (!rest.starts_with("/")) {
    // An opaque path, as in mailto:someone@example.com.
    take_query_and_fragment(rest, url);
    url.path = std::string(rest);
    return url;
  }
  take_query_and_fragment(rest, url);
  url.path = resolve_path(rest, special);
  return url;
}

}  // namespace velk::spec
