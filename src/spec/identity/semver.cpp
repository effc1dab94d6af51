#include "spec/identity/semver.hpp"

#include "base/text/debug.hpp"
#include "base/text/utf8.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

enum class Position { Major, Minor, Patch, Pre, Build };

std::string_view position_text(Position pos) {
  switch (pos) {
    case Position::Major: return "major version number";
    case Position::Minor: return "minor version number";
    case Position::Patch: return "patch version number";
    case Position::Pre: return "pre-release identifier";
    case Position::Build: return "build metadata";
  }
  return "build metadata";
}

// The first character of a non-empty text, quoted as the faults show it.
std::string first_char_quoted(std::string_view text) {
  const auto ch = velk::text::decode_utf8_at(text, 0);
  return velk::text::debug_char(ch ? ch->code_point : U'\uFFFD');
}

std::string join(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {}) {
  std::string out(a);
  out += b;
  out += c;
  out += d;
  return out;
}

SemverError unexpected_end(Position pos) {
  return SemverError(join("unexpected end of input while parsing ", position_text(pos)));
}

SemverError unexpected_char(Position pos, std::string_view rest) {
  return SemverError(join("unexpected character ", first_char_quoted(rest), " while parsing ", position_text(pos)));
}

SemverError unexpected_char_after(Position pos, std::string_view rest) {
  return SemverError(join("unexpected character ", first_char_quoted(rest), " after ", position_text(pos)));
}

SemverError leading_zero(Position pos) { return SemverError(join("invalid leading zero in ", position_text(pos))); }

SemverError empty_segment(Position pos) {
  return SemverError(join("empty identifier segment in ", position_text(pos)));
}

SemverError wildcard_not_only(char wildcard_char) {
  return SemverError(
      join("wildcard req (", std::string(1, wildcard_char), ") must be the only comparator in the version req"));
}

SemverError unexpected_after_wildcard() { return SemverError("unexpected character after wildcard in version req"); }

bool starts_with(std::string_view text, char c) { return !text.empty() && text.front() == c; }

std::string_view trim_leading_spaces(std::string_view text) {
  while (starts_with(text, ' ')) text.remove_prefix(1);
  return text;
}

// A numeric part: ASCII digits without a leading zero, at most 2^64 - 1.
// Consumes it from `text`.
std::uint64_t numeric_part(std::string_view& text, Position pos) {
  std::uint64_t value = 0;
  std::size_t length = 0;
  while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
    if (value == 0 && length > 0) throw leading_zero(pos);
    const auto digit = static_cast<std::uint64_t>(text[length] - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      throw SemverError(join("value of ", position_text(pos), " exceeds u64::MAX"));
    }
    value = value * 10 + digit;
    ++length;
  }
  if (length == 0) {
    if (text.empty()) throw unexpected_end(pos);
    throw unexpected_char(pos, text);
  }
  text.remove_prefix(length);
  return value;
}

void dot(std::string_view& text, Position pos) {
  if (starts_with(text, '.')) {
    text.remove_prefix(1);
  } else if (text.empty()) {
    throw unexpected_end(pos);
  } else {
    throw unexpected_char_after(pos, text);
  }
}

// Dot-separated identifiers of [0-9A-Za-z-]; consumes them from `text` and
// returns them. Numeric pre-release identifiers may not have leading zeros.
std::string identifiers(std::string_view& text, Position pos) {
  std::size_t accumulated = 0;
  std::size_t segment = 0;
  bool segment_has_nondigit = false;
  while (true) {
    const std::size_t at = accumulated + segment;
    const char c = at < text.size() ? text[at] : '\0';
    const bool more = at < text.size();
    if (more && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-')) {
      ++segment;
      segment_has_nondigit = true;
      continue;
    }
    if (more && c >= '0' && c <= '9') {
      ++segment;
      continue;
    }
    const bool boundary_is_dot = more && c == '.';
    if (segment == 0) {
      if (accumulated == 0 && !boundary_is_dot) return {};
      throw empty_segment(pos);
    }
    if (pos == Position::Pre && segment > 1 && !segment_has_nondigit && text[accumulated] == '0') {
      throw leading_zero(pos);
    }
    accumulated += segment;
    if (!boundary_is_dot) break;
    accumulated += 1;
    segment = 0;
    segment_has_nondigit = false;
  }
  std::string result(text.substr(0, accumulated));
  text.remove_prefix(accumulated);
  return result;
}

// "-" and the pre-release identifiers, when `text` starts with "-".
std::string optional_prerelease(std::string_view& text, Position& pos) {
  if (!starts_with(text, '-')) return {};
  pos = Position::Pre;
  text.remove_prefix(1);
  std::string pre = identifiers(text, pos);
  if (pre.empty()) throw empty_segment(pos);
  return pre;
}

std::string optional_build(std::string_view& text, Position& pos) {
  if (!starts_with(text, '+')) return {};
  pos = Position::Build;
  text.remove_prefix(1);
  std::string build = identifiers(text, pos);
  if (build.empty()) throw empty_segment(pos);
  return build;
}

// A leading wildcard character (*, x or X), consumed from `text`.
std::optional<char> wildcard(std::string_view& text) {
  if (starts_with(text, '*') || starts_with(text, 'x') || starts_with(text, 'X')) {
    const char c = text.front();
    text.remove_prefix(1);
    return c;
  }
  return std::nullopt;
}

// The operator at the start of a comparator; absent means caret.
std::optional<VersionOp> read_op(std::string_view& text) {
  auto take = [&text](std::size_t n, VersionOp op) {
    text.remove_prefix(n);
    return op;
  };
  if (starts_with(text, '=')) return take(1, VersionOp::Exact);
  if (starts_with(text, '>')) {
    return text.size() > 1 && text[1] == '=' ? take(2, VersionOp::GreaterEq) : take(1, VersionOp::Greater);
  }
  if (starts_with(text, '<')) {
    return text.size() > 1 && text[1] == '=' ? take(2, VersionOp::LessEq) : take(1, VersionOp::Less);
  }
  if (starts_with(text, '~')) return take(1, VersionOp::Tilde);
  if (starts_with(text, '^')) return take(1, VersionOp::Caret);
  return std::nullopt;
}

// One comparator; consumes it and the spaces after it. `pos` ends as the
// last part read.
VersionComparator comparator(std::string_view& text, Position& pos) {
  VersionComparator result;
  const std::optional<VersionOp> op = read_op(text);
  result.op = op.value_or(VersionOp::Caret);
  text = trim_leading_spaces(text);

  pos = Position::Major;
  result.major = numeric_part(text, pos);
  bool has_wildcard = false;

  if (starts_with(text, '.')) {
    text.remove_prefix(1);
    pos = Position::Minor;
    if (wildcard(text)) {
      has_wildcard = true;
      if (!op) result.op = VersionOp::Wildcard;
    } else {
      result.minor = numeric_part(text, pos);
    }
  }
  if (starts_with(text, '.')) {
    text.remove_prefix(1);
    pos = Position::Patch;
    if (wildcard(text)) {
      if (!op) result.op = VersionOp::Wildcard;
    } else if (has_wildcard) {
      throw unexpected_after_wildcard();
    } else {
      result.patch = numeric_part(text, pos);
    }
  }
  if (result.patch) {
    result.pre = optional_prerelease(text, pos);
    optional_build(text, pos);
  }
  text = trim_leading_spaces(text);
  return result;
}

}  // namespace

std::string SemverError::debug_form() const { return "Error(\"" + message_ + "\")"; }

SemVersion parse_semver(std::string_view text) {
  if (text.empty()) throw SemverError("empty string, expected a semver version");
  SemVersion version;
  Position pos = Position::Major;
  version.major = numeric_part(text, pos);
  dot(text, pos);
  pos = Position::Minor;
  version.minor = numeric_part(text, pos);
  dot(text, pos);
  pos = Position::Patch;
  version.patch = numeric_part(text, pos);
  version.pre = optional_prerelease(text, pos);
  version.build = optional_build(text, pos);
  if (!text.empty()) throw unexpected_char_after(pos, text);
  return version;
}

VersionReq parse_semver_req(std::string_view text) {
  text = trim_leading_spaces(text);
  std::string_view after_wildcard = text;
  if (const auto star = wildcard(after_wildcard)) {
    after_wildcard = trim_leading_spaces(after_wildcard);
    if (after_wildcard.empty()) return VersionReq{};
    if (starts_with(after_wildcard, ',')) throw wildcard_not_only(*star);
    throw unexpected_after_wildcard();
  }

  VersionReq req;
  while (true) {
    const std::string_view start = text;
    Position pos = Position::Major;
    try {
      req.comparators.push_back(comparator(text, pos));
    } catch (const SemverError&) {
      std::string_view rest = start;
      if (const auto star = wildcard(rest)) {
        rest = trim_leading_spaces(rest);
        if (rest.empty() || starts_with(rest, ',')) throw wildcard_not_only(*star);
      }
      throw;
    }
    if (text.empty()) return req;
    if (!starts_with(text, ',')) {
      throw SemverError(join("expected comma after ", position_text(pos), ", found ", first_char_quoted(text)));
    }
    if (req.comparators.size() == kMaxVersionComparators) {
      throw SemverError("excessive number of version comparators");
    }
    text = trim_leading_spaces(text.substr(1));
  }
}

VelkError SemverError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
