#include <gtest/gtest.h>

#include "spec/card/discard_type_member.hpp"

namespace velk::spec {
namespace {

TEST(DiscardTypeMember, LastMemberTakesThePlaceOfType) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": 0, "schema": 1, "stats": 2})", R"({"stats":2,"schema":1})"},
      {R"({"a": 1, "type": "Model", "b": 2, "c": 3})", R"({"a":1,"c":3,"b":2})"},
      {R"({"a": 1, "type": null})", R"({"a":1})"},
      {R"({"type": 1})", R"({})"},
      {R"({"a": 1, "b": 2})", R"({"a":1,"b":2})"},
      {R"(["type", 1])", R"(["type",1])"},
      {R"("type")", R"("type")"},
  };
  for (const auto& [input, expected] : cases) {
    Json spec = Json::parse(input);
    discard_type_member(spec);
    EXPECT_EQ(spec.dump(), expected) << input;
  }
}

}  // namespace
}  // namespace velk::spec
