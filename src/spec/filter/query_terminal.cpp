#include "spec/filter/query_terminal.hpp"

#include <algorithm>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

QueryTerminalError QueryTerminalError::unspecified_enum(std::string_view member) {
  return {Kind::UnspecifiedEnum, std::string(member),
          "required protobuf enum `" + std::string(member) + "` is unspecified or unknown"};
}

QueryTerminalError QueryTerminalError::unreadable_problem() {
  return {Kind::UnreadableProblem, {}, "query terminal error is not a Velk problem document"};
}

QueryTerminalError QueryTerminalError::too_many_warnings() {
  return {Kind::TooManyWarnings, "warnings",
          "invalid query contract: warnings exceeds its maximum of " + std::to_string(kMaxQueryWarnings)};
}

QueryTerminalError QueryTerminalError::invalid_terminal(std::string_view reason) {
  return {Kind::InvalidTerminal, std::string(reason),
          "invalid query contract: invalid query terminal: " + std::string(reason)};
}

namespace {

// The value of a wire number from 1 to `highest`; 0 and unlisted numbers
// fail naming the member.
template <typename Enum>
Enum wire_enum(std::int32_t number, std::int32_t highest, std::string_view member) {
  if (number < 1 || number > highest) throw QueryTerminalError::unspecified_enum(member);
  return static_cast<Enum>(number);
}

bool is_problem_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A problem document is one JSON object.
VelkProblem read_problem(std::string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), is_problem_blank);
  if (first == text.end() || *first != '{') throw QueryTerminalError::unreadable_problem();
  try {
    return record::read_from_text<VelkProblem>(text);
  } catch (const ReadError&) {
    throw QueryTerminalError::unreadable_problem();
  }
}

void require(bool holds, std::string_view reason) {
  if (!holds) throw QueryTerminalError::invalid_terminal(reason);
}

}  // namespace

QueryTerminal validate_query_terminal(QueryTerminalFrame frame, std::uint64_t rows_emitted) {
  QueryTerminal terminal;
  terminal.outcome = wire_enum<QueryOutcome>(frame.outcome, 3, "outcome");
  for (std::int32_t warning : frame.warnings) {
    terminal.warnings.push_back(wire_enum<QueryWarning>(warning, 2, "warning"));
  }
  for (const SourceCompletionFrame& entry : frame.source_completion) {
    const auto tier = wire_enum<SourceTier>(entry.source, 3, "source");
    const auto outcome = wire_enum<SourceOutcome>(entry.outcome, 2, "source_outcome");
    terminal.source_completion.emplace_back(tier, outcome);
  }
  if (!frame.error_problem_json.empty()) terminal.problem = read_problem(frame.error_problem_json);
  terminal.query_class = wire_enum<QueryClass>(frame.query_class, 2, "query_class");

  if (terminal.warnings.size() > kMaxQueryWarnings) throw QueryTerminalError::too_many_warnings();
  require(terminal.source_completion.size() == 3, "source completion must name every source tier");
  std::vector<SourceTier> tiers;
  for (const auto& [tier, outcome] : terminal.source_completion) tiers.push_back(tier);
  std::sort(tiers.begin(), tiers.end());
  require(std::adjacent_find(tiers.begin(), tiers.end()) == tiers.end(), "source completion contains duplicates");

  const auto outcome_of = [&](SourceTier tier) {
    for (const auto& [entry_tier, outcome] : terminal.source_completion) {
      if (entry_tier == tier) return outcome;
    }
    return SourceOutcome::Unavailable;
  };
  require(outcome_of(SourceTier::Iceberg) == SourceOutcome::Complete &&
              outcome_of(SourceTier::HotSealed) == SourceOutcome::Complete,
          "sealed sources must be complete");

  const bool failed = terminal.outcome == QueryOutcome::Failed;
  require(terminal.problem.has_value() == failed, "error presence must match failed outcome");
  const bool live_tail_unavailable = outcome_of(SourceTier::LiveTail) == SourceOutcome::Unavailable;
  if (!failed) {
    require((terminal.outcome == QueryOutcome::Degraded) == live_tail_unavailable,
            "degraded outcome must match unavailable live source");
  }
  const bool warned = std::find(terminal.warnings.begin(), terminal.warnings.end(),
                                QueryWarning::LiveTailUnavailable) != terminal.warnings.end();
  require(warned == live_tail_unavailable, "live-tail warning must match unavailable source");
  if (failed) {
    require(frame.arrow_ipc_eos.empty(), "failed terminal must not carry an Arrow IPC end-of-stream");
  } else {
    require(!frame.arrow_ipc_eos.empty(), "successful terminal must carry its Arrow IPC end-of-stream");
  }
  require(frame.row_count == rows_emitted, "terminal row count does not match emitted rows");

  terminal.row_count = frame.row_count;
  terminal.arrow_ipc_eos = std::move(frame.arrow_ipc_eos);
  return terminal;
}

VelkError QueryTerminalError::to_velk_error() const {
  return VelkError(GandrelError(GandrelErrorKind::QueryStreamProtocol));
}

}  // namespace velk::spec
