#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "cli/mcp_hosts/host_text_edit.hpp"
#include "cli/mcp_hosts/velk_entry.hpp"

namespace velk::cli {
namespace {

bool is_blank_yaml_text(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The file's lines: cut at each line feed, a carriage return before it
// dropped too.
std::vector<std::string> cut_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

std::size_t indentation_of(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? line.size() : first;
}

bool is_blank_line(std::string_view line) { return indentation_of(line) == line.size(); }

bool is_comment_line(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

bool is_content_line(std::string_view line) { return !is_blank_line(line) && !is_comment_line(line); }

// "mcp_servers:" in the first column, then nothing but blanks or a comment.
bool is_key_line(std::string_view line) {
  constexpr std::string_view kKey = "mcp_servers:";
  if (!line.starts_with(kKey)) return false;
  const std::string_view rest = line.substr(kKey.size());
  const std::size_t first = rest.find_first_not_of(" \t");
  return first == std::string_view::npos || (rest[first] == '#' && first > 0);
}

// Puts the entry line into the lines, under the `mcp_servers` key line or
// as a new block at the end.
void place_entry_line(std::vector<std::string>& lines, const std::string& entry_line) {
  std::size_t key = 0;
  while (key < lines.size() && !is_key_line(lines[key])) ++key;
  if (key == lines.size()) {
    lines.emplace_back("mcp_servers:");
    lines.push_back("  " + entry_line);
    return;
  }
  std::size_t block_end = key + 1;
  while (block_end < lines.size() && !(is_content_line(lines[block_end]) && indentation_of(lines[block_end]) == 0)) {
    ++block_end;
  }
  std::size_t indent = 2;
  for (std::size_t i = key + 1; i < block_end; ++i) {
    if (is_content_line(lines[i])) {
      indent = indentation_of(lines[i]);
      break;
    }
  }
  const std::string placed = std::string(indent, ' ') + entry_line;
  for (std::size_t entry = key + 1; entry < block_end; ++entry) {
    const std::string& line = lines[entry];
    if (indentation_of(line) != indent || !std::string_view(line).substr(indent).starts_with("velk:")) continue;
    std::size_t span_end = entry + 1;
    while (span_end < block_end && !(is_content_line(lines[span_end]) && indentation_of(lines[span_end]) <= indent)) {
      ++span_end;
    }
    while (span_end > entry + 1 && !is_content_line(lines[span_end - 1])) --span_end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(entry + 1),
                lines.begin() + static_cast<std::ptrdiff_t>(span_end));
    lines[entry] = placed;
    return;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(key + 1), placed);
}

}  // namespace

Json parse_yaml_config_text(std::string_view text) {
  if (is_blank_yaml_text(text)) return Json::object();
  yaml::DocumentStream stream(text);
  const yaml::Document document = *stream.next();
  if (document.from_empty_stream) throw ReadError(std::string(json::syntax::kEofWhileParsingValue));
  record::YamlSource source(document, record::YamlScalars::TypedFirst);
  Json value = source.take_json();
  source.finish();
  if (stream.next()) throw ReadError(std::string(yaml::kMoreThanOneDocument));
  return value;
}

HostTextEdit splice_yaml_entry(std::string_view text, const Json& desired) {
  Json expected;
  try {
    expected = parse_yaml_config_text(text);
  } catch (const ReadError& error) {
    return EditRefused{error.what()};
  }
  if (!expected.is_object()) return EditRefused{"the top level is not a YAML mapping"};
  if (!expected.contains("mcp_servers") || expected["mcp_servers"].is_null()) expected["mcp_servers"] = Json::object();
  Json& servers = expected["mcp_servers"];
  if (!servers.is_object()) return EditRefused{"`mcp_servers` is not a mapping"};
  const EntryVerdict verdict = classify_velk_entry(find_velk_entry(servers), desired);
  if (verdict == EntryVerdict::Conflict) return EntryConflict{};
  servers["velk"] = desired;

  std::vector<std::string> lines = cut_lines(text);
  place_entry_line(lines, "velk: " + json::compact_json_text(desired));
  std::string edited;
  for (const std::string& line : lines) edited += line + "\n";

  Json read_back;
  try {
    read_back = parse_yaml_config_text(edited);
  } catch (const ReadError& error) {
    return EditRefused{error.what()};
  }
  if (!entry_values_equal(read_back, expected)) {
    return EditRefused{"the file's layout cannot be edited without changing other settings"};
  }
  return EditedText{std::move(edited), verdict};
}

}  // namespace velk::cli
