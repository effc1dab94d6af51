#pragma once

// What the registry commands (latest, list, delete) share: the connected
// registry handle of a command and the two output encodings.

#include <string>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "cli/commands/common_args.hpp"
#include "client/registry/cards_handle.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cli {

// The command's platform client (build_cli_client with `--server`: its
// failures are CliErrors), then the registry handle after the credential
// exchange (its failure a VelkError). Sends nothing before the client is
// built.
runtime::Task<client::Cards> connect_card_registry(const ConnectionArgs& connection);

// A card reference in a JSON document: kind, name, version, then space and
// uid only when set.
Json card_ref_json(const spec::CardRef& ref);

// Writes one JSON document, two spaces of indentation per level, and a line
// feed to standard output. A document that cannot be written is the Output
// failure with the serializer's message, and nothing is printed.
void print_json_document(const Json& document);

}  // namespace velk::cli
