#include "python/gandrel/query_result_classes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ingest/query/query_frames.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/gandrel/ipc_text_output.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kQueryTerminalDoc =
    "Python-facing typed view of one validated query terminal frame.\n"
    "\n"
    "Closed wire enumerations read back as their snake_case wire names; the frame is\n"
    "immutable once validated by the native stream.";

constexpr std::string_view kQueryResultDoc =
    "Python-facing collected query result.\n"
    "\n"
    "Holds the decoded record batches of one answer; `to_bytes` encodes them once as an\n"
    "Arrow IPC stream so that Python builds its own Arrow table, and `terminal` projects\n"
    "the validated terminal as a typed `QueryTerminal` over the wire frame.";

// Validation gave every enumeration value of the frame its wire name.
std::string wire_name(std::optional<std::string_view> name) { return std::string(name.value_or("")); }

std::string outcome(const QueryTerminalObject& self) {
  return wire_name(ingest::query_outcome_name(self.terminal.frame.outcome));
}

std::vector<std::string> warnings(const QueryTerminalObject& self) {
  std::vector<std::string> names;
  for (std::uint32_t warning : self.terminal.frame.warnings)
    names.push_back(wire_name(ingest::query_warning_name(warning)));
  return names;
}

std::uint64_t row_count(const QueryTerminalObject& self) { return self.terminal.frame.row_count; }

std::optional<std::string> error_code(const QueryTerminalObject& self) {
  if (!self.terminal.problem) return std::nullopt;
  return self.terminal.problem->code;
}

std::optional<std::string> error_detail(const QueryTerminalObject& self) {
  if (!self.terminal.problem) return std::nullopt;
  return self.terminal.problem->detail;
}

std::string query_class(const QueryTerminalObject& self) {
  return wire_name(ingest::query_class_name(self.terminal.frame.query_class));
}

Ref source_completion(const QueryTerminalObject& self) {
  Ref completion = Ref::checked(PyDict_New());
  for (const ingest::SourceCompletion& source : self.terminal.frame.source_completion) {
    Ref value = to_python(wire_name(ingest::source_outcome_name(source.outcome)));
    if (PyDict_SetItemString(completion.get(), wire_name(ingest::query_source_name(source.source)).c_str(),
                             value.get()) != 0) {
      PythonError::throw_pending();
    }
  }
  return completion;
}

// One Arrow IPC stream: the schema, every batch in arrival order, the end
// marker.
Ref to_bytes(const QueryResultObject& self) {
  std::string bytes;
  nanoarrow::ipc::UniqueOutputStream output = text_output_stream(bytes);
  nanoarrow::ipc::UniqueWriter writer;
  ArrowError error{};
  if (ArrowIpcWriterInit(writer.get(), output.get()) != NANOARROW_OK ||
      ArrowIpcWriterWriteSchema(writer.get(), self.schema->get(), &error) != NANOARROW_OK) {
    throw gandrel_boundary_error(error.message);
  }
  for (const ingest::RecordBatch& batch : self.batches) {
    nanoarrow::UniqueArrayView view;
    if (ArrowArrayViewInitFromSchema(view.get(), self.schema->get(), &error) != NANOARROW_OK ||
        ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK ||
        ArrowIpcWriterWriteArrayView(writer.get(), view.get(), &error) != NANOARROW_OK) {
      throw gandrel_boundary_error(error.message);
    }
  }
  if (ArrowIpcWriterWriteArrayView(writer.get(), nullptr, &error) != NANOARROW_OK) {
    throw gandrel_boundary_error(error.message);
  }
  return Ref::checked(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

QueryTerminalObject result_terminal(const QueryResultObject& self) { return QueryTerminalObject{self.terminal}; }

}  // namespace

QueryResultObject query_result_from_collected(gandrel::CollectedQuery collected) {
  auto schema = std::make_shared<const nanoarrow::UniqueSchema>(std::move(collected.schema));
  return QueryResultObject{std::move(schema), std::move(collected.batches), std::move(collected.terminal)};
}

template <>
const ClassSpec& class_spec<QueryTerminalObject>() {
  static const ClassSpec spec =
      ClassBuilder<QueryTerminalObject>("QueryTerminal", "velk._velk.gandrel", std::string(kQueryTerminalDoc))
          .getter<&outcome>("outcome", "Stream outcome: `success`, `degraded`, or `failed`.")
          .getter<&warnings>("warnings", "Closed warnings the server attached, as wire names.")
          .getter<&row_count>("row_count", "Rows already emitted in batch frames.")
          .getter<&error_code>("error_code",
                               "Stable `VelkError` code of a failed terminal's problem, otherwise `None`.")
          .getter<&query_class>("query_class", "Path Davrin ran the query on: `interactive` or `analytical`.")
          .getter<&error_detail>("error_detail", "Scrubbed problem detail of a failed terminal, otherwise `None`.")
          .getter<&source_completion>("source_completion", "Completion outcome per source tier present in the cut.")
          .not_subclassable()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<QueryResultObject>() {
  static const ClassSpec spec =
      ClassBuilder<QueryResultObject>("QueryResult", "velk._velk.gandrel", std::string(kQueryResultDoc))
          .method<"to_bytes()", &to_bytes>("Encodes the schema and every batch as one Arrow IPC stream.")
          .getter<&result_terminal>("terminal", "The validated terminal as a typed `QueryTerminal`.")
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
