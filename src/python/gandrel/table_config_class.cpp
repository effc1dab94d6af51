#include "python/gandrel/table_config_class.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "ingest/records/physical_layout_records.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/gandrel/bytes_argument.hpp"
#include "python/gandrel/table_schema_inputs.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kTableConfigDoc =
    "One ingest table of the gandrel service: its identity (namespace and name), its\n"
    "declared user columns, and the physical layout and compaction settings that\n"
    "registration asks for.\n"
    "\n"
    "Built from a JSON Schema document or from a `pyarrow.Schema` serialized as Arrow\n"
    "IPC; a configuration never changes once built and performs no IO. The service\n"
    "assigns the table's uid and fingerprint, so `resolved` is None until the table is\n"
    "registered or fetched with `describe`.";

constexpr std::string_view kFromJsonSchemaDoc =
    "Builds one config from a JSON Schema document.\n"
    "\n"
    "`table` is `namespace.name`; `layout_json` is one physical layout as JSON text;\n"
    "`compaction_type` is \"auto\", \"full\", \"small-files\" or \"files-with-delete\".\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for unreadable JSON, layout or compaction\n"
    "type; `VELK_ZORV_400_SCHEMA_PARSE` for a schema without mappable columns or a\n"
    "table that is not `namespace.name`; `VELK_ZORV_400_GANDREL_RESERVED_COLUMN` for a\n"
    "server-owned column.";

constexpr std::string_view kFromArrowIpcDoc =
    "Builds one config from a `pyarrow.Schema` serialized as Arrow IPC.\n"
    "\n"
    "Only the stream's schema message is read; Arrow types without a JSON Schema\n"
    "spelling keep their exact type. The other arguments are those of\n"
    "`from_json_schema`.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` when `schema_ipc` does not begin with an\n"
    "Arrow IPC schema, and the errors of `from_json_schema` for the rest.";

constexpr std::string_view kDescribeDoc =
    "Fetches an already-registered table's config by name, as `client`.\n"
    "\n"
    "`table` is the `namespace.name` of the registered table; `client` is a `VelkClient`,\n"
    "or `None` for the ambient chain. Every call sends one registry request and returns\n"
    "a resolved config: its columns, layout and compaction settings as stored, and the\n"
    "service's `(table_uid, fingerprint)`.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_CLIENT_401_NO_CREDENTIALS` when no ambient client can be built,\n"
    "`VELK_ZORV_400_SCHEMA_PARSE` for a table that is not `namespace.name` (nothing is\n"
    "sent), the service's refusal for an unknown or unreadable table, authorization and\n"
    "transport failures, and the gandrel error of a stored column without an Arrow type.";

// The layout and compaction settings both constructors apply, in this
// order, after the configuration itself is built.
void apply_settings(gandrel::TableConfig& config, const std::optional<std::string>& layout_json,
                    std::optional<std::uint64_t> compaction_target_file_size_bytes,
                    const std::optional<std::string>& compaction_type) {
  if (layout_json) {
    try {
      config.set_physical_layout(ingest::read_physical_layout_json(*layout_json));
    } catch (const ReadError& failure) {
      throw field_invalid_error("layout_json", failure);
    }
  }
  if (compaction_target_file_size_bytes)
    config.set_compaction_target_file_size_bytes(compaction_target_file_size_bytes);
  if (compaction_type) {
    try {
      config.set_compaction_type(ingest::parse_compaction_type(*compaction_type));
    } catch (const ReadError& failure) {
      throw field_invalid_error("compaction_type", failure);
    }
  }
}

TableConfigObject from_json_schema(const std::string& table, const std::string& schema_json,
                                   std::optional<std::string> layout_json,
                                   std::optional<std::uint64_t> compaction_target_file_size_bytes,
                                   std::optional<std::string> compaction_type) {
  auto schema =
      std::make_shared<const spec::table::ArrowSchema>(table_schema_from_json_text("schema_json", schema_json));
  gandrel::TableConfig config = gandrel::table_config_from_schema(table, std::move(schema));
  apply_settings(config, layout_json, compaction_target_file_size_bytes, compaction_type);
  return TableConfigObject{std::move(config)};
}

TableConfigObject from_arrow_ipc(const std::string& table, const BytesArgument& schema_ipc,
                                 std::optional<std::string> layout_json,
                                 std::optional<std::uint64_t> compaction_target_file_size_bytes,
                                 std::optional<std::string> compaction_type) {
  auto schema =
      std::make_shared<const spec::table::ArrowSchema>(table_schema_from_ipc("schema_ipc", schema_ipc.view()));
  gandrel::TableConfig config = gandrel::table_config_from_schema(table, std::move(schema));
  apply_settings(config, layout_json, compaction_target_file_size_bytes, compaction_type);
  return TableConfigObject{std::move(config)};
}

// Owns what the fetch uses, so that it outlives nothing of the caller.
runtime::Task<gandrel::TableConfig> fetch_config_task(client::VelkClient client, std::string table) {
  auto fetching = gandrel::fetch_table_config(client, std::move(table));
  co_return co_await std::move(fetching);
}

TableConfigObject describe(std::string table, const VelkClientObject* client) {
  client::VelkClient chosen = client != nullptr ? client->client : client::ambient_client(client::EnvSource::process());
  return TableConfigObject{run_blocking_traced(fetch_config_task(std::move(chosen), std::move(table)))};
}

std::string fqn(const TableConfigObject& self) { return self.config.fqn(); }

Ref resolved(const TableConfigObject& self) {
  const auto& identity = self.config.resolved();
  if (!identity) return Ref::borrow(Py_None);
  Ref uid = to_python(identity->table_uid);
  Ref fingerprint = to_python(identity->fingerprint);
  return Ref::checked(PyTuple_Pack(2, uid.get(), fingerprint.get()));
}

std::optional<std::string> compaction_type(const TableConfigObject& self) {
  const auto& type = self.config.compaction_type();
  if (!type) return std::nullopt;
  return ingest::compaction_type_to_json(*type).get<std::string>();
}

std::optional<std::uint64_t> compaction_target_file_size_bytes(const TableConfigObject& self) {
  return self.config.compaction_target_file_size_bytes();
}

Ref arrow_schema_ipc(const TableConfigObject& self) {
  const std::string bytes = schema_only_ipc(*self.config.user_columns());
  return Ref::checked(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

}  // namespace

template <>
const ClassSpec& class_spec<TableConfigObject>() {
  static const ClassSpec spec =
      ClassBuilder<TableConfigObject>("TableConfig", "velk._velk.gandrel", std::string(kTableConfigDoc))
          .static_method<
              "from_json_schema(table, schema_json, layout_json=None, "
              "compaction_target_file_size_bytes=None, compaction_type=None)",
              &from_json_schema>(kFromJsonSchemaDoc)
          .static_method<
              "from_arrow_ipc(table, schema_ipc, layout_json=None, "
              "compaction_target_file_size_bytes=None, compaction_type=None)",
              &from_arrow_ipc>(kFromArrowIpcDoc)
          .static_method<"describe(table, client=None)", &describe>(kDescribeDoc)
          .getter<&fqn>("fqn", "The `namespace.name` this config addresses.")
          .getter<&resolved, "tuple[str, str] | None">(
              "resolved", "The server-assigned `(table_uid, fingerprint)`, or `None` while inert.")
          .getter<&compaction_type>("compaction_type",
                                    "The explicit Kelst compaction type, as declared or as fetched; `None` "
                                    "leaves it to the service, which compacts with `small-files`.")
          .getter<&compaction_target_file_size_bytes>(
              "compaction_target_file_size_bytes",
              "The explicit Kelst file target in bytes, as declared or as fetched; `None` follows the "
              "service's deployment default.")
          .getter<&arrow_schema_ipc, "bytes">("arrow_schema_ipc",
                                              "The declared user columns as one schema-only Arrow IPC stream.")
          .not_subclassable()
          .build();
  return spec;
}

gandrel::TableConfig table_config_from_python(PyObject* object, std::string_view argument) {
  return extract_argument<const TableConfigObject&>(object, argument).value().config;
}

}  // namespace velk::python
