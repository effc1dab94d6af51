#pragma once

// The terminal frame of a query's answer once it has passed the terminal
// rules: every enumeration value named, the three source tiers each once,
// the outcome consistent with the sources, warnings, problem document,
// end-of-stream marker and row count.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ingest/query/query_frames.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::gandrel {

// Wire values of the terminal's enumerations.
enum class QueryOutcome : std::uint32_t { Success = 1, Degraded = 2, Failed = 3 };
inline constexpr std::uint32_t kLiveTailUnavailableWarning = 1;
inline constexpr std::uint32_t kIcebergSource = 1;
inline constexpr std::uint32_t kHotSealedSource = 2;
inline constexpr std::uint32_t kLiveTailSource = 3;
inline constexpr std::uint32_t kSourceComplete = 1;
inline constexpr std::uint32_t kSourceUnavailable = 2;

inline constexpr std::size_t kMaxTerminalWarnings = 16;

struct ValidatedQueryTerminal {
  // As received; every enumeration value in it has a wire name.
  ingest::QueryTerminalFrame frame;
  // The problem document of a failed query; none otherwise.
  std::optional<spec::VelkProblem> problem;

  QueryOutcome outcome() const { return static_cast<QueryOutcome>(frame.outcome); }
};

// Checks the terminal against the rows validated before it, in the rules'
// order; the first refusal's text ("invalid query contract: invalid query
// terminal: terminal row count does not match emitted rows", "required
// protobuf enum `outcome` is unspecified or unknown", ...).
std::variant<ValidatedQueryTerminal, std::string> validate_query_terminal(ingest::QueryTerminalFrame frame,
                                                                          std::uint64_t validated_rows);

// The terminal as one compact JSON object: outcome, query_class,
// row_count, warnings, source_completion, error (null or the problem
// document's seven members), arrow_ipc_eos.
std::string query_terminal_json(const ValidatedQueryTerminal& terminal);

}  // namespace velk::gandrel
