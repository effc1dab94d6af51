#include <optional>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "cli/mcp_hosts/host_text_edit.hpp"
#include "cli/mcp_hosts/velk_entry.hpp"

namespace velk::cli {
namespace {

bool is_blank_text(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

HostTextEdit edit_json_host_text(std::string_view text, std::string_view map_name, const Json& desired) {
  Json document = Json::object();
  if (!is_blank_text(text)) {
    try {
      // Every number is written back as it was read: one beyond 64 bits
      // or written "1.0" keeps its text. The desired entry holds no number,
      // so the verdict is the same as for numbers read as values.
      document = json::parse_json_text_keeping_number_text(text);
    } catch (const ReadError& error) {
      return EditRefused{error.what()};
    }
  }
  if (!document.is_object()) return EditRefused{"the top level is not a JSON object"};
  const std::string name(map_name);
  if (!document.contains(name)) document[name] = Json::object();
  Json& servers = document[name];
  if (!servers.is_object()) return EditRefused{"`" + name + "` is not a JSON object"};
  const EntryVerdict verdict = classify_velk_entry(find_velk_entry(servers), desired);
  if (verdict == EntryVerdict::Conflict) return EntryConflict{};
  servers["velk"] = desired;
  return EditedText{json::indented_json_text(document) + "\n", verdict};
}

}  // namespace velk::cli
