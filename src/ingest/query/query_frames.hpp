#pragma once

// The messages of a query's answer: each length-prefixed frame of the body
// is one QueryStreamFrame holding a schema, a batch or the terminal, with the
// Arrow IPC stream of the answer in pieces inside them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ingest/records/query_class.hpp"

namespace velk::ingest {

struct QuerySchemaFrame {
  std::string schema_fingerprint;
  std::string arrow_ipc_schema;
};

struct QueryBatchFrame {
  std::string arrow_ipc_batch;
};

struct SourceCompletion {
  std::uint32_t source = 0;   // QuerySource
  std::uint32_t outcome = 0;  // SourceOutcome
};

// Enumerations as their wire values; the stream's terminal rules refuse
// values without a wire name.
struct QueryTerminalFrame {
  std::uint32_t outcome = 0;  // QueryOutcome
  std::uint64_t row_count = 0;
  std::vector<std::uint32_t> warnings;  // QueryWarning
  std::vector<SourceCompletion> source_completion;
  std::string arrow_ipc_eos;
  QueryClass query_class{};
  std::string error_problem_json;
};

// A frame without its `frame` member holds none of the three.
using QueryStreamFrame = std::variant<std::monostate, QuerySchemaFrame, QueryBatchFrame, QueryTerminalFrame>;

// Decodes one frame's body; throws ProtoDecodeError naming the path to the
// failing field, innermost first.
QueryStreamFrame decode_query_stream_frame(std::string_view bytes);

// The wire names of the enumerations' values ("success",
// "live_tail_unavailable", "iceberg", "complete", ...); none for 0 and for
// values not listed. The query class's are query_class_name's.
std::optional<std::string_view> query_outcome_name(std::uint32_t value);
std::optional<std::string_view> query_warning_name(std::uint32_t value);
std::optional<std::string_view> query_source_name(std::uint32_t value);
std::optional<std::string_view> source_outcome_name(std::uint32_t value);

// Append the terminal's members to compact JSON text:
// "source_completion":[{"source":..,"outcome":..},...] with wire names (the
// entries' values must have names), and "arrow_ipc_eos":[bytes as numbers].
void write_source_completion_member(std::string& out, const std::vector<SourceCompletion>& entries);
void write_arrow_ipc_eos_member(std::string& out, std::string_view marker);

}  // namespace velk::ingest
