#include "agent/tool_argument_redaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::agent {
namespace {

struct RedactionCase {
  std::string name;
  std::string arguments;
  std::string redacted;
};

TEST(RedactToolArguments, BlanksSecretNamesAndSecretLookingTexts) {
  const std::vector<RedactionCase> cases = {
      {"exact name, order kept", R"({"query":"x","api_key":"k1"})", R"({"query":"x","api_key":"<REDACTED>"})"},
      {"letter case", R"({"Authorization":1,"TOKEN":2,"Api_Key":3,"PassWord":4})",
       R"({"Authorization":"<REDACTED>","TOKEN":"<REDACTED>","Api_Key":"<REDACTED>","PassWord":"<REDACTED>"})"},
      {"names that contain a secret name once - and _ are dropped",
       R"({"api-key":1,"apiKey":2,"access_token":3,"x-api-key":4,"secret_key":5,"tokens":6,"client-Secret":7})",
       R"({"api-key":"<REDACTED>","apiKey":"<REDACTED>","access_token":"<REDACTED>","x-api-key":"<REDACTED>",)"
       R"("secret_key":"<REDACTED>","tokens":"<REDACTED>","client-Secret":"<REDACTED>"})"},
      {"names that contain none", R"({"passwd":"x","auth":"y","to-ke":"z","keys":"w"})",
       R"({"passwd":"x","auth":"y","to-ke":"z","keys":"w"})"},
      {"separators inside a secret name", R"({"tok_en":"z","pass-word":"w"})",
       R"({"tok_en":"<REDACTED>","pass-word":"<REDACTED>"})"},
      {"kelvin sign lower-cases to k", "{\"TO\u212AEN\":\"v\"}", "{\"TO\u212AEN\":\"<REDACTED>\"}"},
      {"whole value replaced, nested secret gone", R"({"token":{"password":"p","n":1}})", R"({"token":"<REDACTED>"})"},
      {"null, number and boolean under a secret name", R"({"secret":null,"password":5,"token":false})",
       R"({"secret":"<REDACTED>","password":"<REDACTED>","token":"<REDACTED>"})"},
      {"any depth through arrays and objects", R"({"a":[{"b":{"Authorization":"Bearer x"}}],"c":[1,2]})",
       R"({"a":[{"b":{"Authorization":"<REDACTED>"}}],"c":[1,2]})"},
      {"two names lower-casing to the same", R"({"Token":"a","token":"b"})",
       R"({"Token":"<REDACTED>","token":"<REDACTED>"})"},
      {"texts that look like secrets, wherever they stand",
       R"({"q":"Bearer abc","list":["plain","token","secret"],"header":"x: sk-live"})",
       R"({"q":"<REDACTED>","list":["plain","<REDACTED>","<REDACTED>"],"header":"x: sk-live"})"},
      {"a bare secret-looking text", R"("my password is hunter2")", R"("<REDACTED>")"},
      {"ordinary values unchanged", R"(["hello",1,{},[],null,true])", R"(["hello",1,{},[],null,true])"},
  };
  for (const RedactionCase& c : cases) {
    Json value = Json::parse(c.arguments);
    redact_tool_arguments(value);
    EXPECT_EQ(value.dump(), Json::parse(c.redacted).dump()) << c.name;
  }
}

TEST(RedactToolArguments, FollowsDeepNestingWithoutRecursion) {
  Json value = Json::object();
  Json* innermost = &value;
  for (int level = 0; level < 100000; ++level) {
    (*innermost)["next"] = Json::object();
    innermost = &(*innermost)["next"];
  }
  (*innermost)["password"] = "p";
  redact_tool_arguments(value);
  EXPECT_EQ((*innermost)["password"], "<REDACTED>");
  // Nested values of that depth are released level by level.
  while (!value.empty()) value = std::move(value["next"]);
}

}  // namespace
}  // namespace velk::agent
