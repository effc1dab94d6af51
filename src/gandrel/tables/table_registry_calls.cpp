#include "gandrel/tables/table_registry_calls.hpp"

#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "base/text/percent_encoding.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/table/arrow_conversion.hpp"

namespace velk::gandrel {
namespace {

constexpr std::string_view kTablesPath = "/v1/gandrel/tables";

bool same_layout(const ingest::PhysicalLayoutWire& left, const ingest::PhysicalLayoutWire& right) {
  return record::write_value(left) == record::write_value(right);
}

}  // namespace

bool same_registration(const RegisterTableRequest& left, const RegisterTableRequest& right) {
  if (left.table_namespace != right.table_namespace || left.name != right.name) return false;
  if (left.fields != right.fields) return false;
  if (left.physical_layout.has_value() != right.physical_layout.has_value()) return false;
  if (left.physical_layout && !same_layout(*left.physical_layout, *right.physical_layout)) return false;
  return left.compaction_target_file_size_bytes == right.compaction_target_file_size_bytes &&
         left.compaction_type == right.compaction_type;
}

std::string register_table_request_body(const RegisterTableRequest& request) {
  Json body = Json::object();
  body["namespace"] = request.table_namespace;
  body["name"] = request.name;
  ingest::put_field_list_member(body, "fields", request.fields);
  if (request.physical_layout) ingest::put_physical_layout_member(body, *request.physical_layout);
  if (request.compaction_target_file_size_bytes) {
    body["compaction_target_file_size_bytes"] = *request.compaction_target_file_size_bytes;
  }
  if (request.compaction_type) ingest::put_compaction_type_member(body, *request.compaction_type);
  return json::compact_json_text(body);
}

const record::RecordSpec& describe(record::Tag<GandrelTableDescription>) {
  using namespace record;
  static const RecordSpec spec(
      "GandrelTableDescription", Unknown::Ignore,
      {
          required<&GandrelTableDescription::entry>("entry"),
          required<&GandrelTableDescription::user_fields>("user_fields"),
          required<&GandrelTableDescription::correlation_fields>("correlation_fields"),
          optional<&GandrelTableDescription::canonical_physical_fingerprint>("canonical_physical_fingerprint"),
          required<&GandrelTableDescription::physical_layout>("physical_layout"),
          optional<&GandrelTableDescription::compaction_target_file_size_bytes>("compaction_target_file_size_bytes"),
          optional<&GandrelTableDescription::compaction_type>("compaction_type"),
      });
  return spec;
}

runtime::Task<std::vector<ingest::GandrelTableEntry>> list_gandrel_tables(const client::VelkClient& client) {
  co_return co_await client::send_json_request<std::vector<ingest::GandrelTableEntry>>("GET", client, kTablesPath);
}

runtime::Task<ingest::RegisterTableResponse> send_table_registration(const client::VelkClient& client,
                                                                     const RegisterTableRequest& request) {
  std::optional<std::string> body = register_table_request_body(request);
  co_return co_await client::send_json_request<ingest::RegisterTableResponse>("POST", client, kTablesPath,
                                                                              std::move(body));
}

runtime::Task<GandrelTableDescription> fetch_table_description(const client::VelkClient& client,
                                                               std::string_view namespace_, std::string_view name) {
  std::string path(kTablesPath);
  path += '/';
  text::append_percent_encoded_segment(path, namespace_);
  path += '/';
  text::append_percent_encoded_segment(path, name);
  co_return co_await client::send_json_request<GandrelTableDescription>("GET", client, path);
}

runtime::Task<TableConfig> fetch_table_config(const client::VelkClient& client, std::string fqn) {
  const TableName name = split_table_fqn(fqn);
  auto fetching = fetch_table_description(client, name.table_namespace, name.name);
  const GandrelTableDescription description = co_await std::move(fetching);
  auto columns = std::make_shared<const spec::table::ArrowSchema>(
      spec::table::arrow_schema_from_field_specs(description.user_fields));
  TableConfig config =
      table_config_from_stored(TableName{description.entry.namespace_, description.entry.name}, std::move(columns));
  config.set_physical_layout(description.physical_layout);
  config.set_compaction_type(description.compaction_type);
  config.set_compaction_target_file_size_bytes(description.compaction_target_file_size_bytes);
  config.set_resolved_identity(description.entry.table_uid, description.entry.fingerprint);
  co_return config;
}

}  // namespace velk::gandrel
