// Table configurations from Arrow schemas: the fqn, reserved columns and
// wire-representable types.

#include "gandrel/tables/table_config.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gandrel/errors/gandrel_sink_error.hpp"

namespace velk::gandrel {
namespace {

using spec::table::ArrowField;
using spec::table::ArrowSchema;
using spec::table::ArrowTypeId;

ArrowField column(std::string name, ArrowTypeId id = ArrowTypeId::Utf8) {
  return ArrowField{std::move(name), spec::table::arrow_type(id), true, false, {}};
}

std::shared_ptr<const ArrowSchema> schema_of(std::vector<ArrowField> fields) {
  return std::make_shared<const ArrowSchema>(ArrowSchema{std::move(fields), {}});
}

// The platform error of a refused construction.
spec::VelkError refusal(std::string_view fqn, std::shared_ptr<const ArrowSchema> schema) {
  try {
    table_config_from_schema(fqn, std::move(schema));
  } catch (const GandrelSinkError& error) {
    return error.to_velk_error();
  }
  ADD_FAILURE() << "built " << fqn;
  return spec::VelkError(spec::VelkErrorKind::Internal, "built");
}

TEST(SplitTableFqn, SplitsAtTheLastDot) {
  const TableName simple = split_table_fqn("ops.events");
  EXPECT_EQ(simple.table_namespace, "ops");
  EXPECT_EQ(simple.name, "events");
  const TableName nested = split_table_fqn("a.b.c");
  EXPECT_EQ(nested.table_namespace, "a.b");
  EXPECT_EQ(nested.name, "c");
}

TEST(SplitTableFqn, RefusesATextWithoutBothParts) {
  for (const std::string text : {"events", ".events", "ops.", ".", ""}) {
    try {
      split_table_fqn(text);
      ADD_FAILURE() << text;
    } catch (const GandrelSinkError& error) {
      const spec::VelkError converted = error.to_velk_error();
      EXPECT_EQ(spec::error_code_str(converted), "VELK_ZORV_400_SCHEMA_PARSE") << text;
      EXPECT_EQ(converted.text(), "schema parse failed: table `" + text + "` is not `<namespace>.<name>`");
    }
  }
}

TEST(TableConfigFromSchema, AFreshConfigHasItsColumnsAndNothingElse) {
  const auto schema = schema_of({column("x"), column("Run_id"), column("velkts")});
  const TableConfig config = table_config_from_schema("a.b.c", schema);
  EXPECT_EQ(config.fqn(), "a.b.c");
  EXPECT_EQ(config.table_namespace(), "a.b");
  EXPECT_EQ(config.name(), "c");
  EXPECT_EQ(config.user_columns(), schema) << "the schema is shared";
  EXPECT_FALSE(config.physical_layout().has_value());
  EXPECT_FALSE(config.compaction_type().has_value());
  EXPECT_FALSE(config.compaction_target_file_size_bytes().has_value());
  EXPECT_FALSE(config.resolved().has_value());
  EXPECT_TRUE(table_config_from_schema("ops.empty", schema_of({})).user_columns()->fields.empty());
}

TEST(TableConfigFromSchema, TheFirstReservedColumnIsNamed) {
  struct Case {
    std::vector<ArrowField> fields;
    std::string named;
  };
  const Case cases[] = {
      {{column("velk_ts")}, "velk_ts"},
      {{column("x"), column("run_id"), column("card_uid")}, "run_id"},
      {{column("sub_principal_id")}, "sub_principal_id"},
      {{column("act_principal_id")}, "act_principal_id"},
      // Reserved before unsupported: the name check comes first.
      {{column("n", ArrowTypeId::UInt64), column("card_uid")}, "card_uid"},
  };
  for (const Case& c : cases) {
    const spec::VelkError converted = refusal("ops.events", schema_of(c.fields));
    EXPECT_EQ(spec::error_code_str(converted), "VELK_ZORV_400_GANDREL_RESERVED_COLUMN") << c.named;
    EXPECT_EQ(converted.text(),
              "reserved system column: column `" + c.named + "` is server-owned and must not be declared");
  }
  EXPECT_EQ(spec::error_code_str(refusal("events", schema_of({column("velk_ts")}))), "VELK_ZORV_400_SCHEMA_PARSE")
      << "the fqn is checked first";
}

TEST(TableConfigFromSchema, AColumnTheWireCannotCarryIsRefused) {
  const spec::VelkError converted = refusal("ops.events", schema_of({column("ok"), column("n", ArrowTypeId::UInt64)}));
  EXPECT_EQ(spec::error_code_str(converted), "VELK_ZORV_400_GANDREL_UNSUPPORTED_TYPE");
  EXPECT_EQ(converted.text(), "unsupported type UInt64 for field n");
}

TEST(RegisterRequestFromConfig, CarriesTheWireFieldsAndTheSettings) {
  TableConfig config =
      table_config_from_schema("ops.events", schema_of({column("s"), column("n", ArrowTypeId::Int64)}));
  ingest::PhysicalLayoutWire layout;
  layout.time_column = "ts";
  config.set_physical_layout(layout);
  config.set_compaction_type(ingest::CompactionType::Full);
  config.set_compaction_target_file_size_bytes(1 << 20);
  config.set_resolved_identity("uid-1", "fp-1");
  config.set_resolved_identity("uid-2", "fp-2");
  EXPECT_EQ(config.resolved(), (ResolvedIdentity{"uid-2", "fp-2"})) << "a later pair replaces the earlier";

  const RegisterTableRequest request = register_request_from_config(config);
  EXPECT_EQ(request.table_namespace, "ops");
  EXPECT_EQ(request.name, "events");
  ASSERT_EQ(request.fields.size(), 2u);
  EXPECT_EQ(request.fields[0].name, "s");
  EXPECT_EQ(request.fields[1].name, "n");
  EXPECT_EQ(request.physical_layout->time_column, "ts");
  EXPECT_EQ(request.compaction_type, ingest::CompactionType::Full);
  EXPECT_EQ(request.compaction_target_file_size_bytes, 1u << 20);
}

}  // namespace
}  // namespace velk::gandrel
