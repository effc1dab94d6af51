// Writing the provider-native message of an assistant turn as a JSON value,
// and reading it back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json/value_depth.hpp"
#include "drune/envelope/provider_native_message.hpp"

namespace velk::drune {
namespace {

// The message read from a JSON text and written back, as compact text.
std::string native_message_round_trip(std::string_view text) {
  return write_provider_native_message(read_provider_native_message(Json::parse(text))).dump();
}

TEST(ProviderNativeMessage, FormsReadInOrder) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {R"([{"type":"message","role":"assistant","content":[]}])", 3},
      {"[]", 3},
      {R"([{"type":"message","role":"a","content":[]},{"role":"a"}])", 4},
      {R"({"role":"assistant","content":[{"type":"text","text":"hi"}]})", 1},
      {R"({"role":"model","parts":[{"text":"hi"}]})", 2},
      {R"({"role":"assistant"})", 0},
      {R"({"role":"assistant","content":"hi"})", 0},
      {R"({"role":"assistant","tool_calls":[{"id":"1","type":"function","function":{"name":"f","arguments":"{}"},"index":0}]})",
       4},
      {R"({"content":"hi"})", 4},
      {"5", 4},
  };
  for (const auto& [text, form] : cases)
    EXPECT_EQ(read_provider_native_message(Json::parse(text)).index(), form) << text;
}

TEST(ProviderNativeMessage, WritesEachFormByItsRecords) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"role":"assistant"})", R"({"role":"assistant"})"},
      {R"({"role":"assistant","content":"hi","tool_calls":[],"annotations":[]})",
       R"({"role":"assistant","content":"hi","tool_calls":[]})"},
      {R"({"role":"assistant","content":[{"text":"a","type":"text"},{"type":"file","file":{}}]})",
       R"({"role":"assistant","content":[{"type":"text","text":"a"},{"type":"file","file":{}}]})"},
      {R"([{"type":"message","role":"assistant","content":[{"type":"input_image","image_url":"u"}]},{"type":"input_image","image_url":"u"},{"type":"reasoning"}])",
       R"([{"type":"message","role":"assistant","content":[{"type":"input_image","image_url":"u","detail":null}]},{"type":"input_image","image_url":"u"},{"type":"reasoning","summary":[]}])"},
      {"[]", "[]"},
      {R"({"role":"assistant","content":[{"type":"text","text":"a","citations":[{"type":"web_search_result_location","cited_text":"c","url":"u"}]},{"type":"document","source":{"type":"url","url":"u"},"citations":{"enabled":false}},{"type":"document","source":{"type":"url","url":"u"}}]})",
       R"({"role":"assistant","content":[{"type":"text","text":"a","citations":[{"type":"web_search_result_location","cited_text":"c","title":null,"url":"u","encrypted_index":null}]},{"type":"document","source":{"type":"url","url":"u"},"citations":{"enabled":false}},{"type":"document","source":{"type":"url","url":"u"}}]})"},
      {R"({"role":"assistant","content":[{"type":"tool_result","tool_use_id":"t","content":[{"type":"tool_result","tool_use_id":"u","content":[{"type":"text","text":"deep"}],"is_error":true}]}]})",
       R"({"role":"assistant","content":[{"type":"tool_result","tool_use_id":"t","content":[{"type":"tool_result","tool_use_id":"u","content":[{"type":"text","text":"deep"}],"is_error":true}]}]})"},
      {R"({"role":"model","parts":[{"text":"t","thought":false},{"inlineData":{"mimeType":"image/png","data":"AA"}},{"functionCall":{"args":{"z":1,"a":[true,null,-2,0.5]},"name":"f"}}]})",
       R"({"role":"model","parts":[{"thought":false,"text":"t"},{"inline_data":{"mime_type":"image/png","data":"AA"}},{"function_call":{"name":"f","args":{"z":1,"a":[true,null,-2,0.5]}}}]})"},
      {R"([1,{"b":1,"a":2}])", R"([1,{"b":1,"a":2}])"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(native_message_round_trip(text), written) << text;
}

TEST(ProviderNativeMessage, WrittenMessagesReadBackAlike) {
  for (
      const char* text : {
          R"({"role":"assistant","content":[{"type":"image_url","image_url":{"url":"u","detail":"low"}}],"audio":{"id":"a","expires_at":18446744073709551615,"data":"d","transcript":"t"}})",
          R"({"role":"assistant","content":[{"type":"thinking","thinking":"t","signature":"s"},{"type":"tool_use","id":"i","name":"n","input":null}]})",
          R"({"role":"model","parts":[{"functionResponse":{"name":"f","response":{"content":{"b":1,"a":2}}}}]})",
          R"([{"type":"function_call_output","call_id":"c","output":[{"type":"input_text","text":"done"}]}])",
      }) {
    const auto message = read_provider_native_message(Json::parse(text));
    EXPECT_EQ(read_provider_native_message(write_provider_native_message(message)), message) << text;
  }
}

TEST(ProviderNativeMessage, NumbersKeepTheirKindAndNonFiniteBecomeNull) {
  Json args = Json::object();
  args["u"] = std::uint64_t{18446744073709551615u};
  args["s"] = std::int64_t{-3};
  args["f"] = 2.0;
  args["n"] = std::numeric_limits<double>::quiet_NaN();
  args["list"] = Json::array({std::numeric_limits<double>::infinity(), 1});
  const Json copy = json_value_reserialize(args);
  EXPECT_EQ(copy.dump(), R"({"u":18446744073709551615,"s":-3,"f":2.0,"n":null,"list":[null,1]})");
  EXPECT_TRUE(copy["s"].is_number_integer() && !copy["s"].is_number_unsigned());
  EXPECT_TRUE(copy["f"].is_number_float());

  GoogleContent content{.role = "model", .parts = {GoogleFunctionCallPart{GoogleFunctionCall{"f", args}}}};
  EXPECT_EQ(
      write_provider_native_message(content).dump(),
      R"({"role":"model","parts":[{"function_call":{"name":"f","args":{"u":18446744073709551615,"s":-3,"f":2.0,"n":null,"list":[null,1]}}}]})");
}

TEST(ProviderNativeMessage, ReserializeStopsAtTheDepthLimit) {
  Json deep = Json::array();
  for (int level = 1; level < json::kMaxValueDepth; ++level) deep = Json::array({std::move(deep)});
  EXPECT_NO_THROW(json_value_reserialize(deep));
  deep = Json::array({std::move(deep)});
  EXPECT_THROW(json_value_reserialize(deep), json::ValueTooDeepError);
}

}  // namespace
}  // namespace velk::drune
