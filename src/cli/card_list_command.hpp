#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk list`: one page of card summaries with the given filters, as one
// line per card ("<Kind> <space>/<name>@<version> status=<Status>") and a
// "next_cursor: " line when there is a next page, or as {"items": [...],
// "next_cursor": ...}. Limit, kind, space, name, status and filter are
// checked before anything is sent. Exit status 0; throws CliError or the
// registry's VelkError, having printed nothing.
runtime::Task<std::uint8_t> run_card_list(CardListArgs args);

}  // namespace velk::cli
