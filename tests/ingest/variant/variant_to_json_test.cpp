#include "ingest/variant/variant_to_json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/json/json_writer.hpp"
#include "ingest/variant/byte_string.hpp"

namespace velk::ingest {
namespace {

using testing::bytes;

const std::string kEmptyMetadata = bytes({0x01, 0x00, 0x00});

std::string json_of(const std::string& metadata, const std::string& value) {
  return json::compact_json_text(variant_to_json(metadata, value));
}

std::string primitive(int type_id, std::initializer_list<int> body) { return bytes({type_id << 2}) + bytes(body); }

// Values our encoder never writes, laid out by hand from the encoding.
TEST(VariantToJson, GivesEachPrimitiveItsJsonForm) {
  struct Case {
    std::string value;
    std::string json;
  };
  const Case cases[] = {
      {primitive(14, {0x00, 0x00, 0xC0, 0x3F}), "1.5"},                           // float
      {primitive(8, {2, 0x39, 0x30, 0x00, 0x00}), "123.45"},                      // decimal4 12345e-2
      {primitive(8, {2, 0x2C, 0x01, 0x00, 0x00}), "3"},                           // decimal4 300e-2, whole
      {primitive(9, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "-1"},  // decimal8 -1
      {primitive(11, {0x8A, 0x4D, 0x00, 0x00}), "\"2024-05-07\""},                // date, 19850 days
      {primitive(12, {0x00, 0xC0, 0xF9, 0xDD, 0xD1, 0x17, 0x06, 0x00}), "\"2024-05-07T00:00:00+00:00\""},
      {primitive(13, {0x01, 0xC0, 0xF9, 0xDD, 0xD1, 0x17, 0x06, 0x00}), "\"2024-05-07T00:00:00.000001\""},
      {primitive(17, {0x40, 0x42, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}), "\"00:00:01\""},  // time, 1 s
      {primitive(17, {0x74, 0x4A, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}), "\"00:00:01.0021\""},
      {primitive(15, {3, 0, 0, 0, 'a', 'b', 'c'}), "\"YWJj\""},  // binary
      {primitive(20, {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}),
       "\"12345678-9abc-def0-0123-456789abcdef\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_of(kEmptyMetadata, c.value), c.json) << c.json;
}

TEST(VariantToJson, RefusesBytesThatAreNoVariant) {
  const std::string object_ab = bytes({0x02, 0x02, 0x00, 0x01, 0x00, 0x02, 0x04, 0x0C, 0x02, 0x0C, 0x03});
  const std::string metadata_ab = bytes({0x11, 0x02, 0x00, 0x01, 0x02, 'a', 'b'});
  const std::string metadata_ba = bytes({0x01, 0x02, 0x00, 0x01, 0x02, 'b', 'a'});
  struct Case {
    std::string metadata;
    std::string value;
    const char* why;
  };
  const Case cases[] = {
      {"", bytes({0x00}), "no metadata"},
      {bytes({0x02, 0x00, 0x00}), bytes({0x00}), "metadata version 2"},
      {bytes({0x01, 0x05, 0x00}), bytes({0x00}), "a dictionary larger than its bytes"},
      {bytes({0x01, 0x01, 0x00, 0x09, 'a'}), bytes({0x00}), "a name beyond the metadata"},
      {bytes({0x01, 0x02, 0x00, 0x01}), bytes({0x00}), "offsets beyond the metadata"},
      {kEmptyMetadata, "", "no value"},
      {kEmptyMetadata, bytes({0x0C}), "an int8 without its byte"},
      {kEmptyMetadata, bytes({(5 << 2) | 1, 'a'}), "a short string longer than the bytes"},
      {kEmptyMetadata, bytes({16 << 2, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), "a string longer than the bytes"},
      {kEmptyMetadata, bytes({21 << 2}), "an unknown primitive"},
      {kEmptyMetadata, bytes({0x03, 0x01, 0x00, 0x09, 0x00}), "an array member beyond its data"},
      {kEmptyMetadata, object_ab, "a field id beyond the dictionary"},
      {metadata_ba, object_ab, "field names out of order"},
      {metadata_ab, bytes({0x02, 0xFF, 0x00}), "more members than bytes"},
      {kEmptyMetadata, primitive(7, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}), "NaN"},
      {kEmptyMetadata, primitive(14, {0, 0, 0x80, 0x7F}), "an infinite float"},
      {kEmptyMetadata, primitive(12, {0, 0, 0, 0, 0, 0, 0, 0x80}), "a timestamp before the calendar's first year"},
      {kEmptyMetadata, primitive(11, {0xFF, 0xFF, 0xFF, 0x7F}), "a date after the calendar's last year"},
  };
  for (const Case& c : cases) EXPECT_THROW(variant_to_json(c.metadata, c.value), VariantDecodeError) << c.why;

  EXPECT_EQ(json_of(metadata_ab, object_ab), R"({"a":2,"b":3})") << "the well-formed object of the same bytes";
}

TEST(VariantToJson, RefusesNestingBeyondItsDepth) {
  // Lists of one member nested in one another around a null, with offsets
  // of two bytes.
  const auto nested = [](int levels) {
    std::string value = bytes({0x00});
    for (int i = 0; i < levels; ++i) {
      const int size = static_cast<int>(value.size());
      value = bytes({(1 << 2) | 0x03, 0x01, 0x00, 0x00, size & 0xFF, size >> 8}) + value;
    }
    return value;
  };
  EXPECT_EQ(json_of(kEmptyMetadata, nested(kMaxVariantReadDepth)).substr(0, 3), "[[[");
  EXPECT_THROW(variant_to_json(kEmptyMetadata, nested(kMaxVariantReadDepth + 1)), VariantDecodeError);
}

}  // namespace
}  // namespace velk::ingest
