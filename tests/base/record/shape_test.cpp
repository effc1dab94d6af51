// What codecs tell of the values they write.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sample_records.hpp"

namespace velk::record {
namespace {

// The shape as a short text: "list(text)", "either(names(a b), null)".
std::string shape_text(const Shape& shape) {
  static const char* const kinds[] = {"open", "null",   "text", "boolean", "integer", "number",
                                      "any",  "object", "list", "map",     "names",   "either"};
  std::string text = kinds[static_cast<int>(shape.kind)];
  if (shape.kind == Shape::Kind::Names) {
    text += "(";
    for (std::size_t i = 0; i < shape.names.size(); ++i) text += (i == 0 ? "" : " ") + std::string(shape.names[i]);
    return text + ")";
  }
  if (shape.items.empty()) return text;
  text += "(";
  for (std::size_t i = 0; i < shape.items.size(); ++i) text += (i == 0 ? "" : ", ") + shape_text(shape.items[i]);
  return text + ")";
}

// A codec of its own that tells nothing of what it writes.
struct Untold {
  static int read(Source&) { return 0; }
  static void write(Sink& sink, int) { sink.null(); }
};

TEST(Shapes, EachCodecTellsWhatItWrites) {
  EXPECT_EQ(shape_text(shape_of<Codec<std::string>>()), "text");
  EXPECT_EQ(shape_text(shape_of<Codec<std::uint64_t>>()), "integer");
  EXPECT_EQ(shape_text(shape_of<Codec<float>>()), "number");
  EXPECT_EQ(shape_text(shape_of<Codec<Json>>()), "any");
  EXPECT_EQ(shape_text(shape_of<JsonObjectCodec>()), "object");
  EXPECT_EQ(shape_text(shape_of<Codec<std::vector<std::string>>>()), "list(text)");
  EXPECT_EQ(shape_text(shape_of<Codec<std::map<std::string, double>>>()), "map(number)");
  EXPECT_EQ(shape_text(shape_of<Codec<InsertionMap<bool>>>()), "map(boolean)");
  EXPECT_EQ(shape_text(shape_of<NullAsDefaultCodec<Codec<std::vector<bool>>>>()), "list(boolean)");
  EXPECT_EQ(shape_text(shape_of<Codec<std::optional<samples::Colour>>>()), "either(names(red green blue), null)");
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Point>>()), "object");
  EXPECT_EQ(shape_text(shape_of<Untold>()), "open");
  EXPECT_EQ(shape_text(shape_of<ListCodec<Untold>>()), "list(open)");
}

TEST(Shapes, AUnionWritesWhatItsTaggingWrites) {
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Shape>>()), "object");                       // internal
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Implementation>>()), "object");              // adjacent
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Bump>>()), "either(names(major), object)");  // external
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Body>>()), "either(text, list(object))");    // untagged
  EXPECT_EQ(shape_text(shape_of<Codec<samples::Figure>>()), "object");  // untagged records: one object
}

TEST(Shapes, AlternativesStandAtOneLevelWithTheirNamesMerged) {
  const Shape nested = either_shape(
      {names_shape({"a"}), either_shape({names_shape({"b", "a"}), {Shape::Kind::Text}}), {Shape::Kind::Null}});
  EXPECT_EQ(shape_text(nested), "either(names(a b), text, null)");
  EXPECT_EQ(shape_text(either_shape({{Shape::Kind::Text}, {Shape::Kind::Text}})), "text");
  EXPECT_EQ(shape_text(either_shape({list_shape({Shape::Kind::Integer}), list_shape({Shape::Kind::Number})})),
            "either(list(integer), list(number))");
  EXPECT_EQ(shape_text(either_shape({{Shape::Kind::Text}, {}})), "open");
}

}  // namespace
}  // namespace velk::record
