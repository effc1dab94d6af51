#include "gandrel/observe/table_definition.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "gandrel/tables/table_config.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "spec/table/arrow_conversion.hpp"

namespace velk::gandrel::observe {
namespace {

namespace wire = ingest::data_type;
using spec::table::DataTypeKind;

// The stored types and the column types name the same 26 types in one order.
static_assert(std::variant_size_v<ingest::DataTypeSpec::variant> ==
              static_cast<std::size_t>(DataTypeKind::Variant) + 1);

spec::table::FieldSpec column_field_spec(const ingest::FieldSpec& column);

spec::table::TimeUnit column_unit(ingest::TimeUnit unit) { return static_cast<spec::table::TimeUnit>(unit); }

spec::table::DataTypeSpec column_type(const ingest::DataTypeSpec& stored) {
  spec::table::DataTypeSpec type = spec::table::DataTypeSpec::of(static_cast<DataTypeKind>(stored.index()));
  std::visit(
      [&type](const auto& parameters) {
        using Stored = std::decay_t<decltype(parameters)>;
        if constexpr (std::is_same_v<Stored, wire::FixedSizeBinary>) {
          type.len = parameters.len;
        } else if constexpr (std::is_same_v<Stored, wire::Timestamp>) {
          type.unit = column_unit(parameters.unit);
          type.tz = parameters.tz;
        } else if constexpr (std::is_same_v<Stored, wire::Time32> || std::is_same_v<Stored, wire::Time64>) {
          type.unit = column_unit(parameters.unit);
        } else if constexpr (std::is_same_v<Stored, wire::Decimal128>) {
          type.precision = parameters.precision;
          type.scale = parameters.scale;
        } else if constexpr (std::is_same_v<Stored, wire::List>) {
          type.children.push_back(column_field_spec(*parameters.element));
        } else if constexpr (std::is_same_v<Stored, wire::Struct>) {
          for (const ingest::FieldSpec& child : parameters.children) type.children.push_back(column_field_spec(child));
        } else if constexpr (std::is_same_v<Stored, wire::Map>) {
          type.children.push_back(column_field_spec(*parameters.key));
          type.children.push_back(column_field_spec(*parameters.value));
        }
      },
      static_cast<const ingest::DataTypeSpec::variant&>(stored));
  return type;
}

spec::table::FieldSpec column_field_spec(const ingest::FieldSpec& column) {
  return spec::table::FieldSpec{column.name, column_type(column.data_type), column.nullable,
                                spec::table::Metadata(column.metadata.begin(), column.metadata.end())};
}

}  // namespace

spec::table::ArrowField arrow_field_of_stored_column(const ingest::FieldSpec& column) {
  return spec::table::arrow_field_from_field_spec(column_field_spec(column));
}

runtime::Task<TableDefinition> cached_table_definition(std::shared_ptr<Gandrel> handle, std::string fqn) {
  if (auto cached = handle->cached_description_lookup(fqn)) co_return TableDefinition{fqn, *cached->user_columns};
  auto locking = handle->fetch_lock().lock();
  const runtime::AsyncMutex::Guard guard = co_await std::move(locking);
  if (auto cached = handle->cached_description_lookup(fqn)) co_return TableDefinition{fqn, *cached->user_columns};
  const TableName name = split_table_fqn(fqn);
  auto fetching = fetch_table_description(handle->client(), name.table_namespace, name.name);
  const GandrelTableDescription description = co_await std::move(fetching);
  auto columns = std::make_shared<std::vector<spec::table::ArrowField>>();
  for (const ingest::FieldSpec& column : description.user_fields) {
    columns->push_back(arrow_field_of_stored_column(column));
  }
  handle->cache_description(LayoutCacheEntry{std::make_shared<const std::string>(fqn), columns});
  co_return TableDefinition{std::move(fqn), *columns};
}

}  // namespace velk::gandrel::observe
