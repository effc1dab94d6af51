#include "spec/table/table_field.hpp"

#include <gtest/gtest.h>

namespace velk::spec::table {
namespace {

ArrowField child(std::string name, ArrowType type) {
  return ArrowField{std::move(name), std::move(type), false, false, {}};
}

ArrowType micros(std::optional<std::string> tz) { return arrow_timestamp(TimeUnit::Microsecond, std::move(tz)); }

TEST(TimestampKinds, OfArrowTypes) {
  EXPECT_EQ(timestamp_kind_of(arrow_timestamp(TimeUnit::Second, "Europe/Paris")), TimestampKind::Ltz);
  EXPECT_EQ(timestamp_kind_of(arrow_timestamp(TimeUnit::Nanosecond, std::nullopt)), TimestampKind::Ntz);
  EXPECT_EQ(timestamp_kind_of(arrow_nested(ArrowTypeId::Struct,
                                           {child("utc", micros("+02:00")), child("local", micros(std::nullopt))})),
            TimestampKind::Tz);
  const ArrowType not_kinds[] = {
      arrow_type(ArrowTypeId::Utf8),
      arrow_nested(ArrowTypeId::Struct, {child("local", micros(std::nullopt)), child("utc", micros("+00:00"))}),
      arrow_nested(ArrowTypeId::Struct, {child("utc", arrow_timestamp(TimeUnit::Nanosecond, "+00:00")),
                                         child("local", arrow_timestamp(TimeUnit::Nanosecond, std::nullopt))}),
      arrow_nested(ArrowTypeId::Struct, {child("utc", micros("+00:00")), child("local", micros("+00:00"))}),
      arrow_nested(ArrowTypeId::Struct, {child("utc", micros("+00:00")), child("local", micros(std::nullopt)),
                                         child("x", arrow_type(ArrowTypeId::Int8))}),
  };
  for (const auto& type : not_kinds) EXPECT_EQ(timestamp_kind_of(type), std::nullopt) << display_text(type);
}

TEST(TimestampKinds, FormatsAndNames) {
  EXPECT_EQ(timestamp_kind_from_format("timestamp-ntz"), TimestampKind::Ntz);
  EXPECT_EQ(timestamp_kind_from_format("partial-date-time"), TimestampKind::Ntz);
  EXPECT_EQ(timestamp_kind_from_format("date-time"), TimestampKind::Ltz);
  EXPECT_EQ(timestamp_kind_from_format("timestamp-tz"), TimestampKind::Tz);
  EXPECT_EQ(timestamp_kind_from_format("Date-Time"), std::nullopt);
  EXPECT_EQ(timestamp_kind_from_format("time"), std::nullopt);
  EXPECT_EQ(timestamp_kind_name(TimestampKind::Tz), "TIMESTAMP_TZ");
}

TEST(TimestampKinds, ColumnTypes) {
  const auto utf8 = DataTypeSpec::of(DataTypeKind::Utf8);
  EXPECT_EQ(timestamp_kind_column_type(std::nullopt, utf8), utf8);
  EXPECT_EQ(timestamp_kind_column_type(TimestampKind::Ltz, utf8),
            DataTypeSpec::timestamp(TimeUnit::Microsecond, "+00:00"));
  EXPECT_EQ(timestamp_kind_column_type(TimestampKind::Ntz, utf8),
            DataTypeSpec::timestamp(TimeUnit::Microsecond, std::nullopt));
  const auto tz = timestamp_kind_column_type(TimestampKind::Tz, utf8);
  EXPECT_EQ(tz, DataTypeSpec::structure(
                    {FieldSpec{"utc", DataTypeSpec::timestamp(TimeUnit::Microsecond, "+00:00"), false, {}},
                     FieldSpec{"local", DataTypeSpec::timestamp(TimeUnit::Microsecond, std::nullopt), false, {}}}));
}

TEST(VariantColumns, RecognitionAndLayout) {
  const std::string name(kExtensionNameKey);
  const std::string meta(kExtensionMetadataKey);
  EXPECT_TRUE(is_variant_field(std::make_unique<Metadata>(Metadata{{name, "arrow.parquet.variant"}}).get()));
  EXPECT_TRUE(is_variant_field(
      std::make_unique<Metadata>(Metadata{{name, "arrow.parquet.variant"}, {meta, ""}, {"x", "y"}}).get()));
  EXPECT_FALSE(
      is_variant_field(std::make_unique<Metadata>(Metadata{{name, "arrow.parquet.variant"}, {meta, "{}"}}).get()));
  EXPECT_FALSE(is_variant_field(std::make_unique<Metadata>(Metadata{{name, "arrow.parquet.variant "}}).get()));
  EXPECT_FALSE(is_variant_field(std::make_unique<Metadata>(Metadata{{meta, ""}}).get()));
  EXPECT_FALSE(is_variant_field(nullptr));
  const auto fields = variant_struct_fields();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], (ArrowField{"metadata", arrow_type(ArrowTypeId::Binary), false, false, {}}));
  EXPECT_EQ(fields[1], (ArrowField{"value", arrow_type(ArrowTypeId::Binary), false, false, {}}));
}

TEST(TableSchemaErrors, TextForms) {
  EXPECT_STREQ(TableSchemaError(InvalidSchema{"bad"}).what(), "bad");
  EXPECT_STREQ(TableSchemaError(UnsupportedType{"a.b", "Float16"}).what(), "unsupported type Float16 for field a.b");
}

}  // namespace
}  // namespace velk::spec::table
