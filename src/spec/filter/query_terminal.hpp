#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::spec {

// The wire members of the terminal frame of a query reply stream that
// validation reads. Enumerations keep their wire numbers; byte members are
// held as byte strings, empty when absent.
struct SourceCompletionFrame {
  std::int32_t source = 0;
  std::int32_t outcome = 0;
};

struct QueryTerminalFrame {
  std::int32_t outcome = 0;
  std::uint64_t row_count = 0;
  std::vector<std::int32_t> warnings;
  std::vector<SourceCompletionFrame> source_completion;
  std::string arrow_ipc_eos;
  std::int32_t query_class = 0;
  std::string error_problem_json;
};

enum class QueryOutcome : std::uint8_t { Success = 1, Degraded = 2, Failed = 3 };
enum class QueryClass : std::uint8_t { Interactive = 1, Analytical = 2 };
enum class QueryWarning : std::uint8_t { LiveTailUnavailable = 1, StaleCutReplanned = 2 };
enum class SourceTier : std::uint8_t { Iceberg = 1, HotSealed = 2, LiveTail = 3 };
enum class SourceOutcome : std::uint8_t { Complete = 1, Unavailable = 2 };

// A validated terminal frame.
struct QueryTerminal {
  QueryOutcome outcome = QueryOutcome::Success;
  QueryClass query_class = QueryClass::Interactive;
  std::uint64_t row_count = 0;
  std::vector<QueryWarning> warnings;
  std::vector<std::pair<SourceTier, SourceOutcome>> source_completion;
  std::string arrow_ipc_eos;
  std::optional<VelkProblem> problem;
};

inline constexpr std::size_t kMaxQueryWarnings = 16;

// Why a terminal frame was refused. what() is the text the query stream
// ends with.
class QueryTerminalError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    UnspecifiedEnum,    // "required protobuf enum `<member>` is unspecified or unknown"
    UnreadableProblem,  // "query terminal error is not a Velk problem document"
    TooManyWarnings,    // "invalid query contract: warnings exceeds its maximum of 16"
    InvalidTerminal,    // "invalid query contract: invalid query terminal: <reason>"
  };

  static QueryTerminalError unspecified_enum(std::string_view member);
  static QueryTerminalError unreadable_problem();
  static QueryTerminalError too_many_warnings();
  static QueryTerminalError invalid_terminal(std::string_view reason);

  Kind kind() const noexcept { return kind_; }
  // The enumeration member, or the reason of an invalid terminal.
  const std::string& detail() const noexcept { return detail_; }
  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  QueryTerminalError(Kind kind, std::string detail, std::string text)
      : kind_(kind), detail_(std::move(detail)), text_(std::move(text)) {}

  Kind kind_;
  std::string detail_;
  std::string text_;
};

// Turns the frame's numbers into values and checks that the frame agrees
// with itself and with the `rows_emitted` rows the batch frames delivered.
// Throws QueryTerminalError at the first failed check.
QueryTerminal validate_query_terminal(QueryTerminalFrame frame, std::uint64_t rows_emitted);

}  // namespace velk::spec
