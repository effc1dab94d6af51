#include "python/gandrel/query_result_classes.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "gandrel/query/answer_ipc_stream.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "gandrel/query/variant_cell_issue.hpp"
#include "ingest/query/query_frames.hpp"
#include "ingest/variant/timestamp_tz_text.hpp"
#include "ingest/variant/variant_to_json.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/gandrel/bytes_argument.hpp"
#include "spec/table/table_field.hpp"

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

std::string terminal_repr(const QueryTerminalObject& self) {
  return "QueryTerminal(outcome=" + outcome(self) + ", query_class=" + query_class(self) +
         ", row_count=" + std::to_string(row_count(self)) + ")";
}

// Keys in ascending order of their text: "hot_sealed", "iceberg", "live_tail".
Ref source_completion(const QueryTerminalObject& self) {
  std::map<std::string, std::string> sources;
  for (const ingest::SourceCompletion& source : self.terminal.frame.source_completion) {
    sources.emplace(wire_name(ingest::query_source_name(source.source)),
                    wire_name(ingest::source_outcome_name(source.outcome)));
  }
  Ref completion = Ref::checked(PyDict_New());
  for (const auto& [source, outcome] : sources) {
    Ref value = to_python(outcome);
    if (PyDict_SetItemString(completion.get(), source.c_str(), value.get()) != 0) PythonError::throw_pending();
  }
  return completion;
}

// One Arrow IPC stream: the schema, every batch in arrival order with the
// dictionary batches of its dictionary-encoded columns, the end marker. The
// encoder's failure is the query stream's protocol failure; its text stays
// in the native failure.
Ref to_bytes(const QueryResultObject& self) {
  std::string bytes;
  try {
    bytes = gandrel::encode_answer_stream(*self.schema->get(), self.batches);
  } catch (const gandrel::AnswerIpcError& error) {
    throw gandrel::QueryStreamFailure::protocol(error.what());
  }
  return Ref::checked(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

QueryTerminalObject result_terminal(const QueryResultObject& self) { return QueryTerminalObject{self.terminal}; }

// The rows of every batch the result holds.
std::uint64_t result_row_total(const QueryResultObject& self) {
  std::uint64_t total = 0;
  for (const ingest::RecordBatch& batch : self.batches) total += static_cast<std::uint64_t>(batch.array->length);
  return total;
}

std::string_view name_of(const ArrowSchema& schema) {
  return schema.name != nullptr ? std::string_view(schema.name) : std::string_view();
}

// What the timestamp rule looks at of a column type: a timestamp's unit and
// zone, a struct's children as timestamps; every other type is Null.
spec::table::ArrowType timestamp_shape(const ArrowSchema& schema, bool with_children) {
  spec::table::ArrowType type;
  ArrowSchemaView view{};
  if (ArrowSchemaViewInit(&view, &schema, nullptr) != NANOARROW_OK) return type;
  if (view.type == NANOARROW_TYPE_TIMESTAMP) {
    type.id = spec::table::ArrowTypeId::Timestamp;
    switch (view.time_unit) {
      case NANOARROW_TIME_UNIT_SECOND: type.unit = spec::table::TimeUnit::Second; break;
      case NANOARROW_TIME_UNIT_MILLI: type.unit = spec::table::TimeUnit::Millisecond; break;
      case NANOARROW_TIME_UNIT_MICRO: type.unit = spec::table::TimeUnit::Microsecond; break;
      case NANOARROW_TIME_UNIT_NANO: type.unit = spec::table::TimeUnit::Nanosecond; break;
    }
    if (view.timezone != nullptr && view.timezone[0] != '\0') type.tz = std::string(view.timezone);
  } else if (view.type == NANOARROW_TYPE_STRUCT && with_children) {
    type.id = spec::table::ArrowTypeId::Struct;
    for (std::int64_t i = 0; i < schema.n_children; ++i) {
      spec::table::ArrowField child;
      child.name = std::string(name_of(*schema.children[i]));
      child.type = timestamp_shape(*schema.children[i], false);
      type.children.push_back(std::move(child));
    }
  }
  return type;
}

// (column name, kind name) of every top-level timestamp column, in order.
Ref timestamp_kinds(const QueryResultObject& self) {
  Ref kinds = Ref::checked(PyList_New(0));
  const ArrowSchema& schema = *self.schema->get();
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    const ArrowSchema& field = *schema.children[i];
    const std::optional<spec::table::TimestampKind> kind = spec::table::timestamp_kind_of(timestamp_shape(field, true));
    if (!kind) continue;
    Ref name = to_python(name_of(field));
    Ref kind_name = to_python(spec::table::timestamp_kind_name(*kind));
    Ref pair = Ref::checked(PyTuple_Pack(2, name.get(), kind_name.get()));
    if (PyList_Append(kinds.get(), pair.get()) != 0) PythonError::throw_pending();
  }
  return kinds;
}

bool is_micro_timestamp(const ArrowSchema& schema) {
  ArrowSchemaView view{};
  return ArrowSchemaViewInit(&view, &schema, nullptr) == NANOARROW_OK && view.type == NANOARROW_TYPE_TIMESTAMP &&
         view.time_unit == NANOARROW_TIME_UNIT_MICRO;
}

// The index of the child of that name, or -1.
std::int64_t child_named(const ArrowSchema& schema, std::string_view name) {
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    if (name_of(*schema.children[i]) == name) return i;
  }
  return -1;
}

// Where a TIMESTAMP_TZ column and its two children sit in the schema.
struct TimestampTzPlace {
  std::int64_t column;
  std::int64_t utc;
  std::int64_t local;
};

std::optional<TimestampTzPlace> timestamp_tz_place(const ArrowSchema& schema, std::string_view column) {
  const std::int64_t index = child_named(schema, column);
  if (index < 0) return std::nullopt;
  const ArrowSchema& field = *schema.children[index];
  ArrowSchemaView view{};
  if (ArrowSchemaViewInit(&view, &field, nullptr) != NANOARROW_OK || view.type != NANOARROW_TYPE_STRUCT) {
    return std::nullopt;
  }
  const std::int64_t utc = child_named(field, "utc");
  const std::int64_t local = child_named(field, "local");
  if (utc < 0 || local < 0 || !is_micro_timestamp(*field.children[utc]) ||
      !is_micro_timestamp(*field.children[local])) {
    return std::nullopt;
  }
  return TimestampTzPlace{index, utc, local};
}

spec::VelkError not_timestamp_tz(std::string_view column) {
  return gandrel_boundary_error("`" + std::string(column) + "` is not a TIMESTAMP_TZ column");
}

// One text (or None) per row of the answer, batches in order.
Ref timestamp_tz_texts(const QueryResultObject& self, std::string column) {
  std::int64_t total = 0;
  for (const ingest::RecordBatch& batch : self.batches) total += batch.array->length;
  Ref texts = Ref::checked(PyList_New(static_cast<Py_ssize_t>(total)));
  if (self.batches.empty()) return texts;
  const std::optional<TimestampTzPlace> place = timestamp_tz_place(*self.schema->get(), column);
  if (!place) throw not_timestamp_tz(column);
  Py_ssize_t at = 0;
  for (const ingest::RecordBatch& batch : self.batches) {
    nanoarrow::UniqueArrayView view;
    ArrowError error{};
    if (ArrowArrayViewInitFromSchema(view.get(), self.schema->get(), &error) != NANOARROW_OK ||
        ArrowArrayViewSetArray(view.get(), batch.array.get(), &error) != NANOARROW_OK) {
      throw not_timestamp_tz(column);
    }
    const ArrowArrayView& cells = *view->children[place->column];
    const ArrowArrayView& utc = *cells.children[place->utc];
    const ArrowArrayView& local = *cells.children[place->local];
    for (std::int64_t row = 0; row < cells.length; ++row) {
      Ref text = Ref::borrow(Py_None);
      if (!ArrowArrayViewIsNull(&cells, row)) {
        // A struct's offset applies to its children as well.
        const std::int64_t child_row = cells.offset + row;
        const std::optional<std::string> rendered = ingest::timestamp_tz_text(
            ArrowArrayViewGetIntUnsafe(&utc, child_row), ArrowArrayViewGetIntUnsafe(&local, child_row));
        if (!rendered) throw not_timestamp_tz(column);
        text = to_python(*rendered);
      }
      // PyList_SetItem takes over the item's reference.
      if (PyList_SetItem(texts.get(), at++, text.release()) != 0) PythonError::throw_pending();
    }
  }
  return texts;
}

spec::VelkError undecodable_variant(const ingest::VariantIssue& issue) {
  return gandrel_boundary_error("query result Variant does not decode: " + ingest::variant_issue_text(issue));
}

// One Variant cell as a Python value: checked first, then converted to JSON
// and from JSON to Python.
Ref variant_to_python(const BytesArgument& metadata, const BytesArgument& value) {
  const std::string_view metadata_bytes = metadata.view();
  const std::string_view value_bytes = value.view();
  if (const std::optional<ingest::VariantIssue> issue = gandrel::variant_cell_issue(metadata_bytes, value_bytes)) {
    throw undecodable_variant(*issue);
  }
  Json json;
  try {
    json = ingest::variant_to_json(metadata_bytes, value_bytes);
  } catch (const ingest::VariantDecodeError&) {
    throw undecodable_variant(ingest::variant_issue::InvalidJson{""});
  }
  return json_value_into_python(json);
}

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
          .getter<&source_completion, "dict[str, str]">("source_completion",
                                                        "Completion outcome per source tier present in the cut.")
          .repr<&terminal_repr>()
          .not_subclassable()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<QueryResultObject>() {
  static const ClassSpec spec =
      ClassBuilder<QueryResultObject>("QueryResult", "velk._velk.gandrel", std::string(kQueryResultDoc))
          .method<"to_bytes() -> bytes", &to_bytes>("Encodes the whole result as one Arrow IPC stream.")
          .getter<&result_terminal>("terminal", "The validated terminal frame the server closed the stream with.")
          .len<&result_row_total>()
          .method<"timestamp_kinds() -> list[tuple[str, str]]", &timestamp_kinds>(
              "Names the top-level timestamp columns and their types.\n"
              "\n"
              "A list of (column, type) pairs in schema order, the type being \"TIMESTAMP_NTZ\",\n"
              "\"TIMESTAMP_LTZ\" or \"TIMESTAMP_TZ\".")
          .method<"timestamp_tz_texts(column) -> list[str | None]", &timestamp_tz_texts>(
              "Renders a TIMESTAMP_TZ column as RFC 3339 texts in their stored offsets.\n"
              "\n"
              "One entry per row of the answer, `None` for a null row. An offset that is not a\n"
              "whole number of minutes is rounded to the nearest minute, and the wall time shown\n"
              "is the stored instant at that offset.\n"
              "\n"
              "# Errors\n"
              "`VelkError` `VELK_SPEC_500_INTERNAL` when the column is missing, of another shape,\n"
              "or holds an offset of a day or more or a date out of range.")
          .static_method<"variant_to_python(metadata, value) -> JsonValue", &variant_to_python>(
              "Decodes one Variant cell's metadata and value bytes into a Python value.\n"
              "\n"
              "# Errors\n"
              "`VelkError` `VELK_SPEC_500_INTERNAL` when the bytes are not a Variant, an object's\n"
              "names are not ascending, a number has no exact Python value, lists and objects\n"
              "nest deeper than 64 levels, or the two byte strings exceed 8388608 bytes.")
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
