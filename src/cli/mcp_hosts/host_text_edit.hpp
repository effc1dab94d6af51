#pragma once

// The new text of a host file holding the desired `velk` entry, in the
// file's own format.

#include <string>
#include <string_view>
#include <variant>

#include "base/value/json.hpp"
#include "cli/mcp_hosts/mcp_host_outcome.hpp"

namespace velk::cli {

// The edited text and the verdict that led to it (added, updated or
// unchanged).
struct EditedText {
  std::string text;
  EntryVerdict verdict = EntryVerdict::Added;
};
// A foreign `velk` entry: the file must not change.
struct EntryConflict {};
// The file cannot be edited; the detail says why.
struct EditRefused {
  std::string detail;
};

using HostTextEdit = std::variant<EditedText, EntryConflict, EditRefused>;

// A JSON host: the server map member `map_name` ("mcpServers" or "servers")
// of the top-level object. The text is pretty-printed anew.
HostTextEdit edit_json_host_text(std::string_view text, std::string_view map_name, const Json& desired);

// The TOML host: the table `mcp_servers.velk`, the rest of the text kept
// byte for byte.
HostTextEdit edit_toml_host_text(std::string_view text, const Json& desired);

// The YAML host: a one-line `velk` entry under `mcp_servers`, the other
// lines kept, and the edit read back to prove it means what it should.
HostTextEdit splice_yaml_entry(std::string_view text, const Json& desired);

// Reads a YAML configuration text: empty or blank text is an empty
// mapping; otherwise exactly one document. Throws ReadError.
Json parse_yaml_config_text(std::string_view text);

}  // namespace velk::cli
