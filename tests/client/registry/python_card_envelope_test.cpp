#include "client/registry/python_card_envelope.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/failure/read_error.hpp"

namespace velk::client {
namespace {

// The read error's message (without its place), or "ok".
std::string python_envelope_read_outcome(const std::string& text) {
  try {
    read_python_card_envelope_json(text);
    return "ok";
  } catch (const ReadError& error) {
    return error.message();
  }
}

TEST(PythonCardEnvelope, ReadsTheFourMembersAndKeepsTheSpecAsJson) {
  const PythonCardEnvelope read = read_python_card_envelope_json(
      R"({"apiVersion": "velk/v2", "kind": "Data", "metadata": {"name": "churn", "extra": [1]},
          "spec": {"b": 1, "a": [null]}, "relationships": 7})");
  EXPECT_EQ(read.api_version, "velk/v2");
  EXPECT_EQ(read.kind, spec::CardKind::Data);
  EXPECT_EQ(read.metadata.name.text(), "churn");
  EXPECT_EQ(read.spec.dump(), R"({"b":1,"a":[null]})");
  EXPECT_TRUE(read_python_card_envelope_json(R"({"apiVersion":"x","kind":"External","metadata":{"name":"abc"},)"
                                             R"("spec":null}  )"
                                             "\n")
                  .spec.is_null());
}

TEST(PythonCardEnvelope, RefusesWithTheReadersTexts) {
  const std::string uid4 = "01890a5d-ac96-474b-bcce-b302099a8057";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"kind":"Data","metadata":{"name":"abc"},"spec":{}})", "missing field `apiVersion`"},
      {R"({"apiVersion":"velk/v1","metadata":{"name":"abc"}})", "missing field `kind`"},
      {R"({"apiVersion":"velk/v1","kind":"Data","metadata":{"name":"abc"}})", "missing field `spec`"},
      {R"({"apiVersion":"velk/v1","kind":"data","metadata":{"name":"abc"},"spec":{}})", "unknown card kind: data"},
      {R"({"apiVersion":"a","apiVersion":"b"})", "duplicate field `apiVersion`"},
      {R"({"apiVersion":"v","kind":"Data","metadata":{"name":"Churn"},"spec":{}})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"apiVersion":"v","kind":"Data","metadata":{"name":"abc","uid":")" + uid4 + R"("},"spec":{}})",
       "identifier must be a UUIDv7"},
      {R"({"apiVersion":"v","kind":"Data","metadata":{},"spec":{}})", "missing field `name`"},
      {R"(["velk/v1","Data",["abc"]])", "invalid length 3, expected struct PythonCardEnvelope with 4 elements"},
      {R"({"apiVersion":"v","kind":"Data","metadata":{"name":"abc"},"spec":{}} x)", "trailing characters"},
      {"  ", "EOF while parsing a value"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(python_envelope_read_outcome(text), expected) << text;
  EXPECT_EQ(python_envelope_read_outcome(R"(["velk/v1","Data",["abc"],{}])"), "ok");
}

}  // namespace
}  // namespace velk::client
