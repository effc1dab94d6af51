#include "ingest/records/arrow_field_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"

namespace velk::ingest {
namespace {

std::string rewritten(std::string_view text) {
  std::string out;
  write_field_spec_json(out, read_arrow_field_json(text));
  EXPECT_EQ(json::compact_json_text(arrow_field_to_json(read_arrow_field_json(text))), out)
      << "the text writer and the value writer agree";
  return out;
}

std::string field_failure(std::string_view text) {
  try {
    read_arrow_field_json(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(ArrowFieldRecords, WritesDefaultsAndParametersInDeclaredOrder) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {R"({"data_type": "Int64", "name": "n"})", R"({"name":"n","data_type":"Int64","nullable":true})"},
      {R"({"name": "n", "data_type": {"Int64": null}, "nullable": false, "metadata": {}, "other": [{}]})",
       R"({"name":"n","data_type":"Int64","nullable":false})"},
      {R"({"name": "t", "data_type": {"Timestamp": {"unit": "Microsecond"}}})",
       R"({"name":"t","data_type":{"Timestamp":{"unit":"Microsecond","tz":null}},"nullable":true})"},
      {R"({"name": "d", "data_type": {"Decimal128": {"scale": -2, "precision": 10}}})",
       R"({"name":"d","data_type":{"Decimal128":{"precision":10,"scale":-2}},"nullable":true})"},
      {R"({"name": "b", "data_type": {"FixedSizeBinary": [16]}})",
       R"({"name":"b","data_type":{"FixedSizeBinary":{"len":16}},"nullable":true})"},
      {R"({"name": "s", "data_type": {"Struct": []}})", R"({"name":"s","data_type":{"Struct":[]},"nullable":true})"},
      {R"(["m", "Utf8", true, {"z": "1", "a": "2", "z": "3"}])",
       R"({"name":"m","data_type":"Utf8","nullable":true,"metadata":{"a":"2","z":"3"}})"},
      {R"({"name": "l", "data_type": {"List": {"name": "item", "data_type": {"Map": {
            "value": {"name": "v", "data_type": {"Struct": [{"name": "x", "data_type": "Variant"}]}},
            "key": {"name": "k", "data_type": "Utf8", "nullable": false}}}}}})",
       R"({"name":"l","data_type":{"List":{"name":"item","data_type":{"Map":{)"
       R"("key":{"name":"k","data_type":"Utf8","nullable":false},)"
       R"("value":{"name":"v","data_type":{"Struct":[{"name":"x","data_type":"Variant","nullable":true}]},)"
       R"("nullable":true}}},"nullable":true}},"nullable":true})"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten(c.text), c.written) << c.text;
}

TEST(ArrowFieldRecords, RefusesDescriptionsOutOfForm) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  const Case cases[] = {
      {R"({"name": "n", "data_type": "int64"})", "unknown variant `int64`, expected one of `Bool`, `Int8`"},
      {R"({"name": "n", "data_type": "Float16"})", "unknown variant `Float16`"},
      {R"({"name": "n", "data_type": "Timestamp"})", "invalid type"},
      {R"({"name": "n", "data_type": {"Decimal128": {"precision": 300, "scale": 0}}})", "invalid value"},
      {R"({"name": "n", "data_type": {"Decimal128": {"precision": 3, "scale": 1.5}}})", "invalid type"},
      {R"({"name": "n", "data_type": {"FixedSizeBinary": {}}})", "missing field `len`"},
      {R"({"name": "n", "data_type": {"Int64": 1}})", "invalid type"},
      {R"({"name": "n", "data_type": {"Int64": null, "Utf8": null}})", "expected value"},
      {R"({"name": "n", "data_type": {"Timestamp": {"unit": "Minute"}}})", "unknown variant `Minute`"},
      {R"({"data_type": "Int64"})", "missing field `name`"},
      {R"({"nullable": true})", "missing field `name`"},
      {R"(["n"])", "invalid length 1"},
      {R"([])", "invalid length 0"},
      {R"({"name": "n", "data_type": "Int64", "metadata": {"k": null}})", "invalid type: null"},
      {R"({"name": "n", "name": "m", "data_type": "Int64"})", "duplicate field `name`"},
  };
  for (const Case& c : cases) {
    const std::string failure = field_failure(c.text);
    EXPECT_NE(failure.find(c.message_part), std::string::npos) << c.text << " -> " << failure;
  }
}

TEST(ArrowFieldRecords, ReadsAndWritesLists) {
  const auto fields = read_field_spec_list_json(R"([{"name": "a", "data_type": "Bool"}, ["b", "Date32", false]])");
  ASSERT_EQ(fields.size(), 2u);
  Json description = Json::object();
  put_field_list_member(description, "user_fields", fields);
  EXPECT_EQ(json::compact_json_text(description), R"({"user_fields":[{"name":"a","data_type":"Bool","nullable":true},)"
                                                  R"({"name":"b","data_type":"Date32","nullable":false}]})");
  EXPECT_TRUE(read_field_spec_list_json("[]").empty());
  EXPECT_THROW(read_field_spec_list_json("null"), ReadError);
}

TEST(ArrowFieldRecords, ReadsIntoTheTableSchemaRecords) {
  using spec::table::DataTypeKind;
  using spec::table::DataTypeSpec;
  using spec::table::FieldSpec;
  using spec::table::TimeUnit;
  const FieldSpec read = read_arrow_field_json(
      R"({"name": "m", "nullable": false, "metadata": {"k": "v"}, "data_type": {"Map": {
          "value": {"name": "v", "data_type": {"List": {"name": "item", "data_type": {"Timestamp": ["Nanosecond", "UTC"]}}}},
          "key": {"name": "k", "data_type": {"Decimal128": [38, -2]}, "nullable": false}}}})");
  const FieldSpec expected{
      "m",
      DataTypeSpec::map(FieldSpec{"k", DataTypeSpec::decimal128(38, -2), false, {}},
                        FieldSpec{"v",
                                  DataTypeSpec::list(FieldSpec{
                                      "item", DataTypeSpec::timestamp(TimeUnit::Nanosecond, "UTC"), true, {}}),
                                  true,
                                  {}}),
      false,
      {{"k", "v"}}};
  EXPECT_EQ(read, expected);
  std::string written;
  write_field_spec_json(written, expected);
  EXPECT_EQ(read_arrow_field_json(written), expected);
  EXPECT_EQ(read_arrow_field_json(R"({"name": "b", "data_type": {"FixedSizeBinary": {"len": -7}}})").data_type,
            DataTypeSpec::fixed_size_binary(-7));
  EXPECT_EQ(read_arrow_field_json(R"({"name": "v", "data_type": "Variant"})").data_type,
            DataTypeSpec::of(DataTypeKind::Variant));
}

}  // namespace
}  // namespace velk::ingest
