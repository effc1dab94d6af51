#include "spec/prompt/media_placeholders.hpp"

namespace velk::spec {

namespace {

constexpr std::string_view kOpen = "${media:";

bool is_media_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_media_name_part(char c) { return is_media_name_start(c) || (c >= '0' && c <= '9'); }

struct Match {
  std::size_t begin;
  std::size_t end;
  std::string name;
};

std::optional<Match> next_match(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find(kOpen, from); at != std::string_view::npos; at = text.find(kOpen, at + 1)) {
    const std::size_t name_begin = at + kOpen.size();
    if (name_begin >= text.size() || !is_media_name_start(text[name_begin])) continue;
    std::size_t name_end = name_begin + 1;
    while (name_end < text.size() && is_media_name_part(text[name_end])) ++name_end;
    if (name_end < text.size() && text[name_end] == '}') {
      return Match{at, name_end + 1, std::string(text.substr(name_begin, name_end - name_begin))};
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<PlaceholderSegment> split_media_segments(std::string_view text) {
  std::vector<PlaceholderSegment> segments;
  std::size_t rest = 0;
  while (auto match = next_match(text, rest)) {
    if (match->begin > rest) {
      segments.push_back({PlaceholderSegment::Kind::Text, std::string(text.substr(rest, match->begin - rest))});
    }
    segments.push_back({PlaceholderSegment::Kind::Media, std::move(match->name)});
    rest = match->end;
  }
  if (rest < text.size()) segments.push_back({PlaceholderSegment::Kind::Text, std::string(text.substr(rest))});
  return segments;
}

std::optional<std::string> find_media_placeholder(std::string_view text) {
  auto match = next_match(text, 0);
  if (!match) return std::nullopt;
  return std::move(match->name);
}

}  // namespace velk::spec
