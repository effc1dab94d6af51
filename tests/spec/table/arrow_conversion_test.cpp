#include "spec/table/arrow_conversion.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velk::spec::table {
namespace {

FieldSpec column(std::string name, DataTypeSpec type, bool nullable = true, Metadata metadata = {}) {
  return FieldSpec{std::move(name), std::move(type), nullable, std::move(metadata)};
}

ArrowField arrow(std::string name, ArrowType type, Metadata metadata = {}) {
  return ArrowField{std::move(name), std::move(type), true, false, std::move(metadata)};
}

const Metadata kVariantMarker{{"ARROW:extension:name", "arrow.parquet.variant"}, {"ARROW:extension:metadata", ""}};

// The column and type text of a refused conversion, or "accepted".
std::string refusal(const std::function<void()>& conversion) {
  try {
    conversion();
    return "accepted";
  } catch (const TableSchemaError& error) {
    const auto& failure = std::get<UnsupportedType>(error.failure());
    return failure.column + " " + failure.data_type;
  }
}

TEST(ArrowConversion, ToArrow) {
  EXPECT_TRUE(arrow_schema_from_field_specs({}).fields.empty());
  const auto plain =
      arrow_field_from_field_spec(column("a", DataTypeSpec::of(DataTypeKind::Int64), false, {{"k", "v"}}));
  EXPECT_EQ(plain, (ArrowField{"a", arrow_type(ArrowTypeId::Int64), false, false, {}}));
  const auto variant =
      arrow_field_from_field_spec(column("v", DataTypeSpec::of(DataTypeKind::Variant), true, {{"k", "v"}}));
  EXPECT_EQ(variant.type, arrow_nested(ArrowTypeId::Struct, variant_struct_fields()));
  EXPECT_EQ(variant.metadata, kVariantMarker);
  const auto map = arrow_field_from_field_spec(
      column("m", DataTypeSpec::map(column("k", DataTypeSpec::of(DataTypeKind::Utf8), false),
                                    column("v", DataTypeSpec::of(DataTypeKind::Int32)))));
  ASSERT_EQ(map.type.id, ArrowTypeId::Map);
  EXPECT_FALSE(map.type.sorted);
  const auto& entries = map.type.children.at(0);
  EXPECT_EQ(entries.name, "key_value");
  EXPECT_FALSE(entries.nullable);
  ASSERT_EQ(entries.type.children.size(), 2u);
  EXPECT_EQ(entries.type.children[0].name, "k");
  EXPECT_EQ(entries.type.children[1].name, "v");
}

TEST(ArrowConversion, RoundTripsEveryColumnType) {
  const std::vector<FieldSpec> columns = {
      column("b", DataTypeSpec::of(DataTypeKind::Bool), false),
      column("u", DataTypeSpec::of(DataTypeKind::UInt32)),
      column("s", DataTypeSpec::of(DataTypeKind::LargeUtf8)),
      column("f", DataTypeSpec::fixed_size_binary(16)),
      column("d", DataTypeSpec::of(DataTypeKind::Date32)),
      column("t", DataTypeSpec::timestamp(TimeUnit::Nanosecond, "Europe/Paris")),
      column("tod", DataTypeSpec::time64(TimeUnit::Microsecond)),
      column("money", DataTypeSpec::decimal128(10, -2)),
      column("xs", DataTypeSpec::list(column("item", DataTypeSpec::of(DataTypeKind::Float64)))),
      column("st", DataTypeSpec::structure({column("a", DataTypeSpec::of(DataTypeKind::Int8), false)})),
      column("m", DataTypeSpec::map(column("k", DataTypeSpec::of(DataTypeKind::Utf8), false),
                                    column("v", DataTypeSpec::of(DataTypeKind::Variant)))),
      column("open", DataTypeSpec::of(DataTypeKind::Variant)),
  };
  EXPECT_EQ(field_specs_from_arrow_schema(arrow_schema_from_field_specs(columns)), columns);
}

TEST(ArrowConversion, FromArrowMetadataAndVariants) {
  const auto unmarked =
      field_spec_from_arrow_field(arrow("v", arrow_nested(ArrowTypeId::Struct, variant_struct_fields())));
  EXPECT_EQ(unmarked.data_type.kind, DataTypeKind::Struct);
  Metadata marked_with_more = kVariantMarker;
  marked_with_more["owner"] = "team";
  const auto marked = field_spec_from_arrow_field(arrow("v", arrow_type(ArrowTypeId::Int8), marked_with_more));
  EXPECT_EQ(marked.data_type.kind, DataTypeKind::Variant);
  EXPECT_EQ(marked.metadata, (Metadata{{"owner", "team"}}));
  const Metadata not_variant{{"ARROW:extension:name", "arrow.parquet.variant"}, {"ARROW:extension:metadata", "x"}};
  const auto kept = field_spec_from_arrow_field(arrow("v", arrow_type(ArrowTypeId::Binary), not_variant));
  EXPECT_EQ(kept.data_type.kind, DataTypeKind::Binary);
  EXPECT_EQ(kept.metadata, not_variant);
}

TEST(ArrowConversion, RefusalsNameTheColumnPath) {
  const auto f16 = arrow_type(ArrowTypeId::Float16);
  const auto payload_struct = arrow_nested(ArrowTypeId::Struct, {arrow("payload", f16)});
  const auto events = arrow("events", arrow_nested(ArrowTypeId::List, {arrow("item", payload_struct)}));
  ArrowType dictionary = arrow_type(ArrowTypeId::Dictionary);
  dictionary.arguments = {arrow_type(ArrowTypeId::Int32), arrow_type(ArrowTypeId::Utf8)};
  ArrowType bad_map = arrow_nested(ArrowTypeId::Map, {arrow("entries", arrow_type(ArrowTypeId::Int8))});
  const auto ms_utc = arrow_timestamp(TimeUnit::Millisecond, "+00:00");
  struct Case {
    std::vector<ArrowField> fields;
    const char* expected;
  };
  const Case cases[] = {
      {{{arrow("a", f16)}}, "a Float16"},
      {{{arrow("a", arrow_nested(ArrowTypeId::Struct, {arrow("b", f16)}))}}, "a.b Float16"},
      {{{arrow("xs", arrow_nested(ArrowTypeId::List, {arrow("item", f16)}))}}, "xs.item Float16"},
      {{{events}}, "events.item.payload Float16"},
      {{{arrow("m", arrow_nested(ArrowTypeId::Map,
                                 {arrow("entries",
                                        arrow_nested(ArrowTypeId::Struct, {arrow("key", arrow_type(ArrowTypeId::Utf8)),
                                                                           arrow("value", f16)}))}))}},
       "m.value Float16"},
      {{{arrow("m", bad_map)}},
       "m Map(Field { name: \"entries\", data_type: Int8, nullable: true, dict_is_ordered: false, metadata: {} }, false)"},
      {{{arrow("d", dictionary)}}, "d Dictionary(Int32, Utf8)"},
      {{{arrow("s", arrow_type(ArrowTypeId::Utf8View))}}, "s Utf8View"},
      {{{arrow("l", arrow_nested(ArrowTypeId::LargeList, {arrow("item", arrow_type(ArrowTypeId::Int8))}))}},
       "l LargeList(Field { name: \"item\", data_type: Int8, nullable: true, dict_is_ordered: false, metadata: {} })"},
      // Conversion of every field comes before the wire check.
      {{arrow("u", arrow_type(ArrowTypeId::UInt64)), arrow("h", f16)}, "h Float16"},
      {{{arrow("u", arrow_type(ArrowTypeId::UInt64))}}, "u UInt64"},
      {{{arrow("d", arrow_type(ArrowTypeId::Date64))}}, "d Date64"},
      {{{arrow("t", arrow_with_unit(ArrowTypeId::Time32, TimeUnit::Millisecond))}}, "t Time32(Millisecond)"},
      {{{arrow("t", arrow_with_unit(ArrowTypeId::Time64, TimeUnit::Nanosecond))}}, "t Time64(Nanosecond)"},
      {{{arrow("ts", ms_utc)}}, "ts Timestamp(Millisecond, Some(\"+00:00\"))"},
      {{{arrow("ts", arrow_timestamp(TimeUnit::Second, std::nullopt))}}, "ts Timestamp(Second, None)"},
      {{{arrow("events",
               arrow_nested(ArrowTypeId::List,
                            {arrow("item", arrow_nested(ArrowTypeId::Struct,
                                                        {arrow("payload", arrow_type(ArrowTypeId::UInt64))}))}))}},
       "events.item.payload UInt64"},
      {{arrow("ts", arrow_timestamp(TimeUnit::Nanosecond, "+00:00")),
        arrow("t", arrow_with_unit(ArrowTypeId::Time64, TimeUnit::Microsecond))},
       "accepted"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal([&] { field_specs_from_arrow_schema(ArrowSchema{c.fields, {}}); }), c.expected);
  }
  EXPECT_EQ(field_spec_from_arrow_field(arrow("ts", ms_utc)).data_type,
            DataTypeSpec::timestamp(TimeUnit::Millisecond, "+00:00"));
}

}  // namespace
}  // namespace velk::spec::table
