#include "base/record/shared_readers.hpp"

#include <gtest/gtest.h>

#include "read_helpers.hpp"
#include "sample_records.hpp"

namespace velk::record::samples {
namespace {

std::string failure(auto read) {
  try {
    read();
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

TEST(RecordSharedReaders, ValueReaders) {
  EXPECT_EQ(read_u32_value(Json(7)), 7u);
  EXPECT_EQ(failure([] { read_u32_value(Json(1024.0)); }), "invalid type: floating point `1024.0`, expected u32");
  EXPECT_EQ(deserialize_u32(buffered_from_text("4294967295")), 4294967295u);
  EXPECT_EQ(deserialize_optional_f32(buffered_from_text("null")), std::nullopt);
  EXPECT_EQ(deserialize_optional_f32(buffered_from_text("0.1")), 0.1f);
  EXPECT_EQ(deserialize_string_list(buffered_from_text(R"(["a","b"])")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(failure([] { deserialize_string_list(buffered_from_text(R"(["a",7])")); }),
            "invalid type: integer `7`, expected a string");
  EXPECT_EQ(deserialize_json_object(buffered_from_text(R"({"b":1,"a":2,"b":3})")).dump(), R"({"b":3,"a":2})");
  EXPECT_EQ(failure([] { deserialize_json_object(buffered_from_text("[]")); }),
            "invalid type: sequence, expected a map");
}

TEST(RecordSharedReaders, UnitVariantBodies) {
  const auto unit = [](std::string_view text) {
    return failure([&] { internally_tagged_unit_from_content("Tool", "Auto", buffered_from_text(text)); });
  };
  EXPECT_EQ(unit(R"({"anything":[1]})"), "read");
  EXPECT_EQ(unit("[]"), "read");
  EXPECT_EQ(unit("[1, 2]"), "invalid length 2, expected 0 elements in sequence");
  EXPECT_EQ(unit("\"x\""), "invalid type: string \"x\", expected unit variant Tool::Auto");
}

TEST(RecordSharedReaders, FieldPositions) {
  const auto& spec = describe(Tag<Request>{});
  EXPECT_EQ(field_from_str(spec, "model"), 0u);
  EXPECT_EQ(field_from_str(spec, "metadata"), 2u);
  EXPECT_EQ(failure([&] { field_from_str(spec, "Model"); }),
            "unknown field `Model`, expected one of `model`, `stream`, `metadata`");
}

}  // namespace
}  // namespace velk::record::samples
