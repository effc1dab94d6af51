#include "python/gandrel/gandrel_class.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/record/record.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/handle/registry_binding.hpp"
#include "gandrel/query/query_stream.hpp"
#include "gandrel/query/running_queries.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "ingest/batch/record_batch.hpp"
#include "ingest/records/table_registry_records.hpp"
#include "python/gandrel/gandrel_arguments.hpp"
#include "python/gandrel/gandrel_query_methods.hpp"
#include "python/gandrel/ipc_batch_argument.hpp"
#include "python/gandrel/producer_span.hpp"
#include "python/gandrel/query_result_classes.hpp"
#include "python/gandrel/table_config_class.hpp"
#include "python/gandrel/text_argument.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kGandrelDoc =
    "Queries any table the caller may read and writes to the active one.\n"
    "\n"
    "Construction performs no IO: it keeps the optional `VelkClient`, the initial write\n"
    "target and the byte budget. The first server operation connects exactly once;\n"
    "binding and reading the write target and reading the counters stay local until\n"
    "then. The `connect` factory connects immediately.";

constexpr std::string_view kConnectDoc =
    "Connects one client now, optionally already bound to a write target.\n"
    "\n"
    "`table` is the active write target, or `None` for a client without one; `client` is\n"
    "the `VelkClient` every call is sent as, or `None` for the ambient chain;\n"
    "`client_byte_limit_bytes` is the handle-wide ingestion byte budget.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_CLIENT_400_CONFIG_INVALID` when the byte budget cannot seal one\n"
    "message, `VELK_CLIENT_401_NO_CREDENTIALS` when nothing in the chain resolves a\n"
    "credential, the server's error for a refused credential exchange, and the catalogue\n"
    "code for a failure to dial the ingest channel.";

constexpr std::string_view kUseTableDoc =
    "Binds `table` as the write target, returning the previous binding.\n"
    "\n"
    "Before the first server operation the binding is kept in the object and carried\n"
    "into the connection.";

constexpr std::string_view kInsertDoc =
    "Enqueues one JSON row into the active table.\n"
    "\n"
    "On a handle not yet connected the first insert connects as `connect` does,\n"
    "blocking with the interpreter lock released until configuration, authentication\n"
    "and the ingest dial complete; once connected, enqueueing does not block. The row is\n"
    "durable only after `flush` or `shutdown`; a saturated queue refuses the row rather\n"
    "than dropping it silently.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for an invalid card UID,\n"
    "`VELK_ZORV_412_NO_ACTIVE_TABLE` when no table is bound, `VELK_CLIENT_429_QUEUE_FULL`\n"
    "when the producer is saturated, and on a handle not yet connected any connection\n"
    "error.";

constexpr std::string_view kWriteBatchDoc =
    "Writes one already-built Arrow batch to `table` and awaits durability.\n"
    "\n"
    "The batch arrives as an Arrow IPC stream, the form both the caller's Arrow library\n"
    "and this client read, and is decoded once. Unlike `insert` it is not buffered, so no\n"
    "later flush is needed, and the destination is named rather than taken from the\n"
    "active binding.\n"
    "\n"
    "# Errors\n"
    "`VelkError` when the bytes are not one Arrow IPC batch, and the catalogue code for\n"
    "the encode, byte-envelope or stable server refusal reported by the write.";

constexpr std::string_view kListTablesDoc =
    "Lists the compact entries of every table the caller may read.\n"
    "\n"
    "Each entry is the service's `GandrelTableEntry` as a dict, without schema.\n"
    "\n"
    "# Errors\n"
    "`VelkError` for connection, authorization and transport failures.";

constexpr std::string_view kDescribeTableDoc =
    "Fetches one registered table's stored physical schema as a dict.\n"
    "\n"
    "# Errors\n"
    "`VelkError` for transport, authorization and not-found failures.";

constexpr std::string_view kSqlDoc =
    "Runs one SQL SELECT and collects every batch.\n"
    "\n"
    "`params` bind the `$1..$n` placeholders in order as typed data (None, bool, int,\n"
    "float or str) and are never interpolated into `query`.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for a parameter of another type, the error of\n"
    "a failed terminal's problem, `VELK_ZORV_502_QUERY_STREAM_INCOMPLETE` when the reply\n"
    "ends without its terminal, and the service's refusals.";

constexpr std::string_view kRunningDoc =
    "Lists active queries for this client's authenticated tenant.\n"
    "\n"
    "# Errors\n"
    "`VelkError` for connection, authorization and transport failures.";

constexpr std::string_view kStatusDoc =
    "Gets one active query by its canonical request ID.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` when `request_id` is not a UUIDv7 (nothing is\n"
    "sent), and the service's not-found, authorization and transport failures.";

constexpr std::string_view kCancelDoc =
    "Requests server-side cancellation without closing a local stream.\n"
    "\n"
    "# Errors\n"
    "As `status`.";

constexpr std::string_view kFlushDoc =
    "Flushes every pooled producer and awaits each durable acknowledgement.\n"
    "\n"
    "# Errors\n"
    "Raises the first producer or sink failure after every producer has been attempted.";

constexpr std::string_view kShutdownDoc =
    "Drains every producer and stops its background task.\n"
    "\n"
    "The handle then refuses writes; queries and registry calls keep working.\n"
    "\n"
    "# Errors\n"
    "As `flush`.";

constexpr std::string_view kRegisterDoc =
    "Creates the active table, answering \"created\" or \"already_exists\".\n"
    "\n"
    "\"already_exists\" means a table of this name with the same columns was already\n"
    "registered. On success the service's table uid and fingerprint are kept in the\n"
    "active binding while it still declares the registered table, so `table` then\n"
    "hands out a resolved `TableConfig`.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_ZORV_412_NO_ACTIVE_TABLE` when no table is bound, the service's\n"
    "refusal when a table of this name exists with different columns, and transport and\n"
    "authorization failures.";

constexpr std::string_view kUseTableByNameDoc =
    "Binds an already-registered table by name, fetching its layout first.\n"
    "\n"
    "`table` is the `namespace.name` of the registered table; the fetched `TableConfig`\n"
    "becomes the write target. Unlike `use_table`, the previous binding is not returned.\n"
    "\n"
    "# Errors\n"
    "Those of `TableConfig.describe`; a failed fetch leaves the binding unchanged.";

std::optional<gandrel::TableConfig> table_argument(const TableConfigObject* table) {
  if (table == nullptr) return std::nullopt;
  return table->config;
}

GandrelObject make_gandrel(const TableConfigObject* table, const VelkClientObject* client,
                           std::optional<std::uint64_t> client_byte_limit_bytes) {
  return build_gandrel_handle(table_argument(table), client, client_byte_limit_bytes);
}

Ref connect_gandrel_now(const TableConfigObject* table, const VelkClientObject* client,
                        std::optional<std::uint64_t> client_byte_limit_bytes) {
  GandrelObject state = build_gandrel_handle(table_argument(table), client, client_byte_limit_bytes);
  state.connected_native();
  return new_gandrel_object(std::move(state), type_object<GandrelObject>());
}

Ref table_config_or_none(std::optional<gandrel::TableConfig> config) {
  if (!config) return Ref::borrow(Py_None);
  return to_python(TableConfigObject{std::move(*config)});
}

Ref gandrel_table(const GandrelObject& self) { return table_config_or_none(self.binding()); }

Ref use_table(const GandrelObject& self, const TableConfigObject& table) {
  return table_config_or_none(self.bind(table.config));
}

std::uint64_t dropped(const GandrelObject& self) {
  const gandrel::Gandrel* native = self.native_if_connected();
  return native == nullptr ? 0 : native->dropped();
}

std::uint64_t producer_count(const GandrelObject& self) {
  const gandrel::Gandrel* native = self.native_if_connected();
  return native == nullptr ? 0 : native->producer_count();
}

void insert(const GandrelObject& self, const TextArgument& row, std::optional<std::string> card_uid,
            std::optional<std::string> run_id) {
  const CorrelationIds ids = parse_correlation_ids(std::move(card_uid), std::move(run_id));
  const gandrel::Gandrel& native = self.connected_native();
  // The write's PRODUCER span, for this thread and this enqueue only.
  const ProducerSpans producer_spans;
  native.insert_active_row(row.view, ids.card_uid, ids.run_id);
}

void write_batch(const GandrelObject& self, std::string table, const BytesArgument& batch_ipc) {
  ingest::RecordBatch batch = single_batch_from_ipc("batch_ipc", batch_ipc.view());
  const gandrel::Gandrel& native = self.connected_native();
  run_blocking_traced(gandrel::write_batch(native.pool(), std::move(table), std::move(batch)));
}

Ref list_tables(const GandrelObject& self) {
  const gandrel::Gandrel& native = self.connected_native();
  const std::vector<ingest::GandrelTableEntry> entries = run_blocking_traced(gandrel::list_gandrel_tables(native));
  Json array = Json::array();
  for (const ingest::GandrelTableEntry& entry : entries) array.push_back(ingest::table_registry_entry_value(entry));
  return json_result_to_python(array);
}

Ref describe_table(const GandrelObject& self, std::string table_namespace, std::string name) {
  const gandrel::Gandrel& native = self.connected_native();
  const gandrel::GandrelTableDescription description =
      run_blocking_traced(gandrel::gandrel_table_description(native, std::move(table_namespace), std::move(name)));
  return json_result_to_python(record::write_value(description));
}

runtime::Task<gandrel::CollectedQuery> sql_task(client::VelkClient client, std::string query,
                                                std::vector<gandrel::QueryParam> params) {
  co_return co_await gandrel::gandrel_sql_collect(client, std::move(query), std::move(params));
}

runtime::Task<std::vector<ingest::RunningQuerySummary>> running_task(client::VelkClient client) {
  co_return co_await gandrel::list_running_queries(client);
}

runtime::Task<ingest::RunningQuerySummary> status_task(client::VelkClient client, std::string request_id) {
  co_return co_await gandrel::running_query_status(client, request_id);
}

runtime::Task<ingest::CancelRunningQueryResponse> cancel_task(client::VelkClient client, std::string request_id) {
  co_return co_await gandrel::cancel_running_query(client, request_id);
}

QueryResultObject sql(const GandrelObject& self, std::string query, std::optional<QueryParams> params) {
  std::vector<gandrel::QueryParam> values = convert_query_params(params);
  const gandrel::Gandrel& native = self.connected_native();
  return query_result_from_collected(
      run_blocking_traced(sql_task(native.client(), std::move(query), std::move(values))));
}

Ref running(const GandrelObject& self) {
  const gandrel::Gandrel& native = self.connected_native();
  const std::vector<ingest::RunningQuerySummary> summaries = run_blocking_traced(running_task(native.client()));
  Json array = Json::array();
  for (const ingest::RunningQuerySummary& summary : summaries) {
    array.push_back(ingest::running_query_summary_value(summary));
  }
  return json_result_to_python(array);
}

Ref status(const GandrelObject& self, std::string request_id) {
  std::string checked = parse_request_id(std::move(request_id));
  const gandrel::Gandrel& native = self.connected_native();
  return json_result_to_python(
      ingest::running_query_summary_value(run_blocking_traced(status_task(native.client(), std::move(checked)))));
}

Ref cancel(const GandrelObject& self, std::string request_id) {
  std::string checked = parse_request_id(std::move(request_id));
  const gandrel::Gandrel& native = self.connected_native();
  return json_result_to_python(
      ingest::cancel_running_query_value(run_blocking_traced(cancel_task(native.client(), std::move(checked)))));
}

void flush(const GandrelObject& self) { run_blocking_traced(self.connected_native().flush()); }

void shutdown(const GandrelObject& self) { run_blocking_traced(self.connected_native().shutdown()); }

std::string register_table(const GandrelObject& self) {
  gandrel::Gandrel& native = self.connected_native();
  const ingest::TableRegistrationOutcome outcome = run_blocking_traced(gandrel::register_gandrel_table(native));
  return outcome == ingest::TableRegistrationOutcome::AlreadyExists ? "already_exists" : "created";
}

void use_table_by_name(const GandrelObject& self, std::string table) {
  gandrel::Gandrel& native = self.connected_native();
  run_blocking_traced(gandrel::gandrel_use_table(native, std::move(table)));
}

}  // namespace

template <>
const ClassSpec& class_spec<GandrelObject>() {
  static const ClassSpec spec =
      ClassBuilder<GandrelObject>("Gandrel", "velk._velk.gandrel", std::string(kGandrelDoc))
          .constructor<"__new__(table=None, client=None, client_byte_limit_bytes=None)", &make_gandrel>()
          .static_method<"connect(table=None, client=None, client_byte_limit_bytes=None) -> velk._velk.gandrel.Gandrel",
                         &connect_gandrel_now>(kConnectDoc)
          .getter<&gandrel_table, "velk._velk.gandrel.TableConfig | None">(
              "table", "The active write binding, if any. Local; never connects.")
          .method<"use_table(table) -> velk._velk.gandrel.TableConfig | None", &use_table>(kUseTableDoc)
          .getter<&dropped>("dropped",
                            "Rows dropped by the fire-and-drop observation path under backpressure; always "
                            "zero for `insert`, which refuses rather than drops, and before the first server "
                            "operation. Local; never connects.")
          .getter<&producer_count>("producer_count",
                                   "The number of distinct table producers currently pooled; zero before the "
                                   "first server operation. Local; never connects.")
          .method<"insert(row, card_uid=None, run_id=None)", &insert>(kInsertDoc)
          .method<"write_batch(table, batch_ipc)", &write_batch>(kWriteBatchDoc)
          .method<"list_tables() -> list[JsonObject]", &list_tables>(kListTablesDoc)
          .method<"describe_table(namespace, name) -> JsonObject", &describe_table>(kDescribeTableDoc)
          .method<"sql(query, params: Sequence[bool | int | float | str | None] | None = None)", &sql>(kSqlDoc)
          .method<"running() -> list[JsonObject]", &running>(kRunningDoc)
          .method<"status(request_id) -> JsonObject", &status>(kStatusDoc)
          .method<"cancel(request_id) -> JsonObject", &cancel>(kCancelDoc)
          .method<"flush()", &flush>(kFlushDoc)
          .method<"shutdown()", &shutdown>(kShutdownDoc)
          // Streamed queries and the trace timeline.
          .method<"stream(query, params: Sequence[bool | int | float | str | None] | None = None, deadline_ms=None)",
                  &gandrel_stream>(kStreamDoc)
          .method<"trace_timeline(trace_id) -> list[JsonObject]", &gandrel_trace_timeline>(kTraceTimelineDoc)
          // Registering the active table and binding a registered one by name.
          .method<"register()", &register_table>(kRegisterDoc)
          .method<"use_table_by_name(table)", &use_table_by_name>(kUseTableByNameDoc)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
