#include "gandrel/tables/table_config.hpp"

#include <stdexcept>

#include "gandrel/errors/gandrel_sink_error.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "spec/table/arrow_conversion.hpp"

namespace velk::gandrel {
namespace {

GandrelSinkError queue_error(ingest::QueueError error) {
  return GandrelSinkError(GandrelSinkError::Queue{std::move(error)});
}

// The wire's declarations of the columns; a refusal as the queue's error.
std::vector<spec::table::FieldSpec> wire_fields(const spec::table::ArrowSchema& schema) {
  try {
    return spec::table::field_specs_from_arrow_schema(schema);
  } catch (const spec::table::TableSchemaError& error) {
    if (const auto* unsupported = std::get_if<spec::table::UnsupportedType>(&error.failure())) {
      spec::GandrelError refusal(spec::GandrelErrorKind::UnsupportedType,
                                 {unsupported->column, unsupported->data_type});
      throw queue_error(ingest::QueueError::contract_refused(std::move(refusal)));
    }
    throw queue_error(ingest::QueueError::schema_parse(error.what()));
  }
}

}  // namespace

TableName split_table_fqn(std::string_view fqn) {
  const std::size_t dot = fqn.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == fqn.size()) {
    throw queue_error(ingest::QueueError::schema_parse("table `" + std::string(fqn) + "` is not `<namespace>.<name>`"));
  }
  return TableName{std::string(fqn.substr(0, dot)), std::string(fqn.substr(dot + 1))};
}

TableConfig table_config_from_schema(std::string_view fqn, std::shared_ptr<const spec::table::ArrowSchema> schema) {
  TableName name = split_table_fqn(fqn);
  for (const spec::table::ArrowField& field : schema->fields) {
    if (ingest::is_reserved_column_name(field.name)) {
      throw queue_error(
          ingest::QueueError::reserved_column("column `" + field.name + "` is server-owned and must not be declared"));
    }
  }
  wire_fields(*schema);
  return TableConfig(std::move(name), std::move(schema));
}

TableConfig table_config_from_stored(TableName name, std::shared_ptr<const spec::table::ArrowSchema> schema) {
  wire_fields(*schema);
  return TableConfig(std::move(name), std::move(schema));
}

RegisterTableRequest register_request_from_config(const TableConfig& config) {
  std::vector<spec::table::FieldSpec> fields;
  try {
    fields = wire_fields(*config.user_columns());
  } catch (const GandrelSinkError&) {
    throw std::logic_error("every TableConfig constructor admits only a wire-representable schema");
  }
  return RegisterTableRequest{config.table_namespace(),
                              config.name(),
                              std::move(fields),
                              config.physical_layout(),
                              config.compaction_target_file_size_bytes(),
                              config.compaction_type()};
}

}  // namespace velk::gandrel
