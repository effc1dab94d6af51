#pragma once

#include <string>
#include <string_view>

#include "cli/commands/commands.hpp"
#include "cli/error/cli_error.hpp"
#include "client/platform_call/get_card_response.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::cli {

// The checks the card verbs run on the texts the parser passes through,
// before any network call. Each refusal is a CliError (InvalidArgument, or
// DeleteSelectorExact); values are kept exactly as typed.

// One of the fifteen kind names, case-sensitive.
spec::CardKind parse_card_kind_argument(std::string_view text);

// One of the six lifecycle statuses, ASCII letters compared without case.
spec::CardLifecycleStatus parse_card_status_argument(std::string_view text);

// The identifier rule with a minimum of 3 bytes; the text unchanged.
std::string check_selector_space(std::string_view text);
std::string check_selector_name(std::string_view text);

// The selector of `get`, `load` (require_exact false) and `delete` (true):
// kind, then version, then by name (exactness, kind, space, name) or by
// UID (kind, UID, space, name), the first refusal winning.
spec::CardSelector card_selector_from_args(const SelectorArgs& options, bool require_exact);

// The checks a card verb's body runs on its values before it builds a
// client, in the body's order (list: limit, kind, space, name, status,
// filter; get: the selector, then --output-dir); other verbs pass.
void check_card_verb_values(const Commands& command);

// The exact reference of a fetched card: kind, space, name, exact version
// and the uid when present. A version that is no exact pin, then a missing
// space, is VELK_REGISTRY_400_INVALID_CARD_SPEC ("server response did not
// contain an exact card version", "server response did not contain a card
// space").
spec::CardRef exact_card_ref_from_reply(const client::GetCardResponse& reply);

}  // namespace velk::cli
