#include "gandrel/query/validated_terminal.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"

namespace velk::gandrel {
namespace {

std::string unknown_enum(std::string_view field) {
  return "required protobuf enum `" + std::string(field) + "` is unspecified or unknown";
}

std::string terminal_refusal(std::string_view rule) {
  return "invalid query contract: invalid query terminal: " + std::string(rule);
}

// Rules 1 to 5: every enumeration value named, the problem document read.
std::optional<std::string> check_values(const ingest::QueryTerminalFrame& frame,
                                        std::optional<spec::VelkProblem>& problem) {
  if (!ingest::query_outcome_name(frame.outcome)) return unknown_enum("outcome");
  for (const std::uint32_t warning : frame.warnings) {
    if (!ingest::query_warning_name(warning)) return unknown_enum("warning");
  }
  for (const ingest::SourceCompletion& entry : frame.source_completion) {
    if (!ingest::query_source_name(entry.source)) return unknown_enum("source");
    if (!ingest::source_outcome_name(entry.outcome)) return unknown_enum("source_outcome");
  }
  if (!frame.error_problem_json.empty()) {
    try {
      problem = record::read_from_text<spec::VelkProblem>(frame.error_problem_json);
    } catch (const ReadError&) {
      return "query terminal error is not a Velk problem document";
    }
  }
  if (!ingest::query_class_name(frame.query_class)) return unknown_enum("query_class");
  return std::nullopt;
}

// Rules 6 to 13: counts and consistency.
std::optional<std::string> check_consistency(const ingest::QueryTerminalFrame& frame, bool has_problem,
                                             std::uint64_t validated_rows) {
  if (frame.warnings.size() > kMaxTerminalWarnings) {
    return "invalid query contract: warnings exceeds its maximum of 16";
  }
  if (frame.source_completion.size() != 3) return terminal_refusal("source completion must name every source tier");
  std::array<std::optional<std::uint32_t>, 4> outcome_of{};
  for (const ingest::SourceCompletion& entry : frame.source_completion) {
    if (outcome_of[entry.source]) return terminal_refusal("source completion contains duplicates");
    outcome_of[entry.source] = entry.outcome;
  }
  if (outcome_of[kIcebergSource] != kSourceComplete || outcome_of[kHotSealedSource] != kSourceComplete) {
    return terminal_refusal("sealed sources must be complete");
  }
  const auto outcome = static_cast<QueryOutcome>(frame.outcome);
  const bool failed = outcome == QueryOutcome::Failed;
  if (has_problem != failed) return terminal_refusal("error presence must match failed outcome");
  const bool live_unavailable = outcome_of[kLiveTailSource] == kSourceUnavailable;
  if (!failed && (outcome == QueryOutcome::Degraded) != live_unavailable) {
    return terminal_refusal("degraded outcome must match unavailable live source");
  }
  const bool live_warning =
      std::find(frame.warnings.begin(), frame.warnings.end(), kLiveTailUnavailableWarning) != frame.warnings.end();
  if (live_warning != live_unavailable) return terminal_refusal("live-tail warning must match unavailable source");
  if (!failed && frame.arrow_ipc_eos.empty()) {
    return terminal_refusal("successful terminal must carry its Arrow IPC end-of-stream");
  }
  if (failed && !frame.arrow_ipc_eos.empty()) {
    return terminal_refusal("failed terminal must not carry an Arrow IPC end-of-stream");
  }
  if (frame.row_count != validated_rows) return terminal_refusal("terminal row count does not match emitted rows");
  return std::nullopt;
}

}  // namespace

std::variant<ValidatedQueryTerminal, std::string> validate_query_terminal(ingest::QueryTerminalFrame frame,
                                                                          std::uint64_t validated_rows) {
  std::optional<spec::VelkProblem> problem;
  if (std::optional<std::string> refusal = check_values(frame, problem)) return std::move(*refusal);
  if (std::optional<std::string> refusal = check_consistency(frame, problem.has_value(), validated_rows)) {
    return std::move(*refusal);
  }
  return ValidatedQueryTerminal{std::move(frame), std::move(problem)};
}

std::string query_terminal_json(const ValidatedQueryTerminal& terminal) {
  const ingest::QueryTerminalFrame& frame = terminal.frame;
  std::string out = "{\"outcome\":";
  json::append_json_string(out, *ingest::query_outcome_name(frame.outcome));
  out += ",\"query_class\":";
  json::append_json_string(out, *ingest::query_class_name(frame.query_class));
  out += ",\"row_count\":" + std::to_string(frame.row_count) + ",\"warnings\":[";
  for (std::size_t i = 0; i < frame.warnings.size(); ++i) {
    if (i > 0) out += ',';
    json::append_json_string(out, *ingest::query_warning_name(frame.warnings[i]));
  }
  out += "],";
  ingest::write_source_completion_member(out, frame.source_completion);
  out += ",\"error\":";
  out += terminal.problem ? json::compact_json_text(spec::velk_problem_to_json(*terminal.problem)) : "null";
  out += ',';
  ingest::write_arrow_ipc_eos_member(out, frame.arrow_ipc_eos);
  out += '}';
  return out;
}

}  // namespace velk::gandrel
