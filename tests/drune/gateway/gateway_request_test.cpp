// Routing native requests through the model gateway: the path and dialect of
// each request kind, the body as the provider's own compact JSON text with
// the gateway's model reference, and the kinds refused before sending.

#include "drune/gateway/gateway_request.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

ProviderRequest routing_request(std::string_view kind, std::string_view body) {
  return provider_request_from_json_value(Json{{"provider", std::string(kind)}, {"body", Json::parse(body)}});
}

// The provider failure the routing threw, or a test failure.
ProviderError routing_failure(ProviderRequest request, std::string_view deployment = "team-a",
                              std::string_view model = "m") {
  try {
    build_gateway_request(std::move(request), deployment, model);
  } catch (const ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "the request was routed";
  return ProviderError(ProviderError::Timeout{"none"});
}

struct RoutingCase {
  const char* name;
  const char* kind;
  const char* body;
  const char* path;
  GatewayDialect dialect;
  const char* expected_body;
};

// Every member of each body given out of order (and the extra members first)
// where the reader allows it, so that the written order is the writer's own.
// Each is routed with deployment "team-a" and model "m", which replace the
// body's own model.
const RoutingCase kRoutingCases[] = {
    {"chat, every member", "open_ai_chat_completion",
     R"({"x_extra":{"k":1},"top_logprobs":2,"logprobs":true,"metadata":{"b":"1","a":"2"},"store":false,
         "safety_identifier":"s","service_tier":"auto","prompt_cache_key":"k",
         "prediction":{"type":"content","content":[{"type":"text","text":"p"}]},
         "audio":{"voice":{"id":"v1"},"format":"mp3"},"modalities":["text","audio"],"reasoning_effort":"low",
         "user":"u","logit_bias":{"50256":-100},"seed":-7,"frequency_penalty":0.5,"presence_penalty":-0.25,
         "stop":["x","y"],"n":1,"max_completion_tokens":200,"max_tokens":100,"top_p":0.9,"temperature":0.7,
         "parallel_tool_calls":false,"tool_choice":{"type":"function","function":{"name":"lookup"}},
         "tools":[{"type":"function","function":{"parameters":{"type":"object"},"name":"lookup"}},
                  {"type":"custom","custom":{"name":"g","format":{"type":"grammar","grammar":{"definition":"a+","syntax":"regex"}}}}],
         "stream_options":{"include_usage":true},"stream":false,"response_format":{"type":"json_object"},
         "messages":[{"content":"Be brief.","role":"system"},
                     {"role":"user","content":[{"type":"text","text":"hi"},{"type":"image_url","image_url":{"url":"https://x/i.png"}}]},
                     {"role":"assistant","tool_calls":[{"id":"c1","type":"function","function":{"name":"lookup","arguments":"{}"}}]},
                     {"role":"tool","tool_call_id":"c1","content":"42"}],
         "model":"gpt-4.1"})",
     "/v1/chat/completions", GatewayDialect::OpenAiChat,
     R"({"model":"team-a/m","messages":[{"role":"system","content":"Be brief."},)"
     R"({"role":"user","content":[{"type":"text","text":"hi"},{"type":"image_url","image_url":{"url":"https://x/i.png"}}]},)"
     R"({"role":"assistant","tool_calls":[{"id":"c1","type":"function","function":{"name":"lookup","arguments":"{}"}}]},)"
     R"({"role":"tool","content":"42","tool_call_id":"c1"}],)"
     R"("response_format":{"type":"json_object"},"stream":false,"stream_options":{"include_usage":true},)"
     R"("tools":[{"type":"function","function":{"name":"lookup","parameters":{"type":"object"}}},)"
     R"({"type":"custom","custom":{"name":"g","format":{"type":"grammar","grammar":{"definition":"a+","syntax":"regex"}}}}],)"
     R"("tool_choice":{"type":"function","function":{"name":"lookup"}},"parallel_tool_calls":false,)"
     R"("temperature":0.7,"top_p":0.9,"max_tokens":100,"max_completion_tokens":200,"n":1,"stop":["x","y"],)"
     R"("presence_penalty":-0.25,"frequency_penalty":0.5,"seed":-7,"logit_bias":{"50256":-100},"user":"u",)"
     R"("reasoning_effort":"low","modalities":["text","audio"],"audio":{"voice":{"id":"v1"},"format":"mp3"},)"
     R"("prediction":{"type":"content","content":[{"type":"text","text":"p"}]},"prompt_cache_key":"k",)"
     R"("service_tier":"auto","safety_identifier":"s","store":false,"metadata":{"b":"1","a":"2"},)"
     R"("logprobs":true,"top_logprobs":2,"x_extra":{"k":1}})"},
    {"chat, model and messages only", "open_ai_chat_completion",
     R"({"messages":[{"role":"user","content":"hi"}],"model":"gpt-4.1"})", "/v1/chat/completions",
     GatewayDialect::OpenAiChat, R"({"model":"team-a/m","messages":[{"role":"user","content":"hi"}]})"},
    {"chat, stream kept as held", "open_ai_chat_completion", R"({"model":"m","messages":[],"stream":true})",
     "/v1/chat/completions", GatewayDialect::OpenAiChat, R"({"model":"team-a/m","messages":[],"stream":true})"},
    {"responses, every member", "open_ai_responses",
     R"({"x_more":true,"metadata":{"m":"1"},"include":["reasoning.encrypted_content"],"store":true,"reasoning":{},
         "max_output_tokens":64,"top_p":1,"temperature":0.5,"stream":false,"previous_response_id":"resp_1",
         "parallel_tool_calls":true,"tool_choice":"none",
         "tools":[{"type":"mcp","server_label":"s","server_url":"https://m"},{"type":"custom","name":"c","format":{"type":"text"}},
                  {"type":"web_search_preview"},{"type":"function","name":"f","strict":true}],
         "text":{},"instructions":"Be kind.",
         "input":[{"type":"message","role":"user","content":[{"type":"input_image","image_url":"https://x/i.png"},{"type":"input_text","text":"hi"}]},
                  {"type":"input_image","image_url":"https://x/j.png"},
                  {"type":"function_call","call_id":"c1","name":"f","arguments":"{}"},
                  {"type":"function_call_output","call_id":"c1","output":"ok"},
                  {"type":"reasoning","summary":[{"type":"summary_text","text":"s"}]}],
         "model":"gpt-5"})",
     "/v1/responses", GatewayDialect::OpenAiResponses,
     R"({"model":"team-a/m","input":[{"type":"message","role":"user","content":[)"
     R"({"type":"input_image","image_url":"https://x/i.png","detail":null},{"type":"input_text","text":"hi"}]},)"
     R"({"type":"input_image","image_url":"https://x/j.png"},)"
     R"({"type":"function_call","call_id":"c1","name":"f","arguments":"{}"},)"
     R"({"type":"function_call_output","call_id":"c1","output":"ok"},)"
     R"({"type":"reasoning","summary":[{"type":"summary_text","text":"s"}]}],)"
     R"("instructions":"Be kind.","text":{},"tools":[{"type":"mcp","server_label":"s","server_url":"https://m","allowed_tools":null},)"
     R"({"type":"custom","name":"c","format":{"type":"text"}},{"type":"web_search_preview"},{"type":"function","name":"f","strict":true}],)"
     R"("tool_choice":"none","parallel_tool_calls":true,"previous_response_id":"resp_1","stream":false,)"
     R"("temperature":0.5,"top_p":1.0,"max_output_tokens":64,"reasoning":{},"store":true,)"
     R"("include":["reasoning.encrypted_content"],"metadata":{"m":"1"},"x_more":true})"},
    {"responses, text input", "open_ai_responses", R"({"input":"hello","model":"gpt-5"})", "/v1/responses",
     GatewayDialect::OpenAiResponses, R"({"model":"team-a/m","input":"hello"})"},
    {"responses, empty item list", "open_ai_responses", R"({"input":[],"model":"gpt-5"})", "/v1/responses",
     GatewayDialect::OpenAiResponses, R"({"model":"team-a/m","input":[]})"},
    {"responses, settings objects and choices", "open_ai_responses",
     R"({"reasoning":{"generate_summary":"concise","summary":"auto","effort":"high"},
         "tool_choice":{"tools":[{"type":"function","name":"f"}],"mode":"required","type":"allowed_tools"},
         "text":{"format":{"strict":true,"schema":{"type":"object"},"name":"s","type":"json_schema"}},
         "input":"hi","model":"x"})",
     "/v1/responses", GatewayDialect::OpenAiResponses,
     R"({"model":"team-a/m","input":"hi","text":{"format":{"type":"json_schema","name":"s","schema":{"type":"object"},"strict":true}},)"
     R"("tool_choice":{"type":"allowed_tools","mode":"required","tools":[{"type":"function","name":"f"}]},)"
     R"("reasoning":{"effort":"high","summary":"auto","generate_summary":"concise"}})"},
    {"responses, hosted and mcp tool choices", "open_ai_responses",
     R"({"tool_choice":{"type":"web_search_preview_2025_03_11"},"input":[{"type":"input_file","file_id":"f1"}],"model":"x"})",
     "/v1/responses", GatewayDialect::OpenAiResponses,
     R"({"model":"team-a/m","input":[{"type":"input_file","file_id":"f1"}],"tool_choice":{"type":"web_search_preview_2025_03_11"}})"},
    {"responses, mcp tool choice", "open_ai_responses",
     R"({"tool_choice":{"server_label":"s","type":"mcp"},"input":"hi","model":"x"})", "/v1/responses",
     GatewayDialect::OpenAiResponses,
     R"({"model":"team-a/m","input":"hi","tool_choice":{"type":"mcp","server_label":"s"}})"},
    {"anthropic, every member", "anthropic_message",
     R"({"x_beta":1,"thinking":{"budget_tokens":1024,"type":"enabled"},"metadata":{"user_id":"u"},"stop_sequences":["END"],
         "top_k":5,"top_p":0.5,"temperature":1,"max_tokens":512,
         "output_config":{"format":{"type":"json_schema","schema":{"type":"object"}}},"tool_choice":{"type":"auto"},
         "tools":[{"type":"computer_20250124","display_number":1,"display_height_px":768,"display_width_px":1024,
                   "input_schema":{},"name":"computer","cache_control":{"type":"ephemeral","ttl":"1h"}}],
         "stream":false,"system":[{"type":"text","text":"sys","cache_control":{"type":"ephemeral"}}],
         "messages":[{"role":"user","content":[{"type":"document","source":{"type":"text","media_type":"text/plain","data":"doc"},
                                                 "citations":{"enabled":false},"title":"T"},
                                                {"type":"text","text":"q","cache_control":{"type":"ephemeral"}}]},
                     {"role":"assistant","content":[{"type":"text","text":"a","citations":[
                         {"type":"char_location","cited_text":"c","document_index":0,"start_char_index":0,"end_char_index":1},
                         {"type":"web_search_result_location","cited_text":"w","url":"https://w"}]},
                       {"type":"tool_use","id":"t1","name":"f","input":{"z":1,"a":2}}]},
                     {"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"done","is_error":false},
                                               {"type":"tool_result","tool_use_id":"t1","content":[{"type":"text","text":"r"}]}]}],
         "model":"claude"})",
     "/v1/messages", GatewayDialect::AnthropicMessages,
     R"({"model":"team-a/m","messages":[{"role":"user","content":[)"
     R"({"type":"document","source":{"type":"text","media_type":"text/plain","data":"doc"},"title":"T","citations":{"enabled":false}},)"
     R"({"type":"text","text":"q","cache_control":{"type":"ephemeral"}}]},)"
     R"({"role":"assistant","content":[{"type":"text","text":"a","citations":[)"
     R"({"type":"char_location","cited_text":"c","document_index":0,"document_title":null,"start_char_index":0,"end_char_index":1},)"
     R"({"type":"web_search_result_location","cited_text":"w","title":null,"url":"https://w","encrypted_index":null}]},)"
     R"({"type":"tool_use","id":"t1","name":"f","input":{"z":1,"a":2}}]},)"
     R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"done","is_error":false},)"
     R"({"type":"tool_result","tool_use_id":"t1","content":[{"type":"text","text":"r"}]}]}],)"
     R"("system":[{"type":"text","text":"sys","cache_control":{"type":"ephemeral"}}],"stream":false,)"
     R"("tools":[{"name":"computer","input_schema":{},"cache_control":{"type":"ephemeral","ttl":"1h"},)"
     R"("type":"computer_20250124","display_width_px":1024,"display_height_px":768,"display_number":1}],)"
     R"("tool_choice":{"type":"auto"},"output_config":{"format":{"type":"json_schema","schema":{"type":"object"}}},)"
     R"("max_tokens":512,"temperature":1.0,"top_p":0.5,"top_k":5,"stop_sequences":["END"],)"
     R"("metadata":{"user_id":"u"},"thinking":{"type":"enabled","budget_tokens":1024},"x_beta":1})"},
    {"anthropic, max_tokens always", "anthropic_message",
     R"({"max_tokens":0,"messages":[],"system":"be brief","model":"claude"})", "/v1/messages",
     GatewayDialect::AnthropicMessages, R"({"model":"team-a/m","messages":[],"system":"be brief","max_tokens":0})"},
    {"anthropic, sources and thinking blocks", "anthropic_message",
     R"({"messages":[{"role":"user","content":[
           {"type":"image","source":{"data":"AA==","media_type":"image/png","type":"base64"}},
           {"type":"document","source":{"type":"content","content":[{"type":"text","text":"inner"}]},"context":"ctx"},
           {"type":"redacted_thinking","data":"zz"},{"signature":"sig","thinking":"hmm","type":"thinking"}]}],
         "max_tokens":1,"model":"x"})",
     "/v1/messages", GatewayDialect::AnthropicMessages,
     R"({"model":"team-a/m","messages":[{"role":"user","content":[)"
     R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AA=="}},)"
     R"({"type":"document","source":{"type":"content","content":[{"type":"text","text":"inner"}]},"context":"ctx"},)"
     R"({"type":"redacted_thinking","data":"zz"},{"type":"thinking","thinking":"hmm","signature":"sig"}]}],"max_tokens":1})"},
    {"google, every member", "gemini_generate_content",
     R"({"x_top":[1],"labels":{"team":"a"},"cached_content":"cachedContents/1",
         "safety_settings":[{"threshold":"BLOCK_NONE","category":"HARM_CATEGORY_HATE_SPEECH"}],
         "generation_config":{"x_gen":true,"thinking_config":{"thinking_budget":-1},"seed":-3,"temperature":0.25},
         "tool_config":{"function_calling_config":{"allowed_function_names":["f"],"mode":"ANY"}},
         "tools":[{},{"function_declarations":[{"parameters":null,"name":"f"}]}],
         "system_instruction":{"role":"system","parts":[{"text":"sys"}]},
         "contents":[{"role":"user","parts":[{"text":"hi"},{"inlineData":{"mimeType":"image/png","data":"AA=="}}]},
                     {"role":"model","parts":[{"text":"t","thought":true},{"functionCall":{"name":"f","args":{"b":1,"a":2}}}]}]})",
     "/v1beta/models/team-a/m:generateContent", GatewayDialect::GoogleGenerateContent,
     R"({"contents":[{"role":"user","parts":[{"text":"hi"},{"inline_data":{"mime_type":"image/png","data":"AA=="}}]},)"
     R"({"role":"model","parts":[{"thought":true,"text":"t"},{"function_call":{"name":"f","args":{"b":1,"a":2}}}]}],)"
     R"("system_instruction":{"role":"system","parts":[{"text":"sys"}]},)"
     R"("tools":[{},{"function_declarations":[{"name":"f","parameters":null}]}],)"
     R"("tool_config":{"function_calling_config":{"mode":"ANY","allowed_function_names":["f"]}},)"
     R"("generation_config":{"temperature":0.25,"seed":-3,"thinking_config":{"thinking_budget":-1},"x_gen":true},)"
     R"("safety_settings":[{"category":"HARM_CATEGORY_HATE_SPEECH","threshold":"BLOCK_NONE"}],)"
     R"("cached_content":"cachedContents/1","labels":{"team":"a"},"x_top":[1]})"},
    {"google, contents always", "gemini_generate_content",
     R"({"contents":[],"generation_config":{"thinking_config":{}}})", "/v1beta/models/team-a/m:generateContent",
     GatewayDialect::GoogleGenerateContent, R"({"contents":[],"generation_config":{"thinking_config":{}}})"},
    {"kuv", "kuv_system_one",
     R"({"questions":{"zeta":{"type":"score","criteria":["bad","good"],"instructions":"rate"},
                      "alpha":{"instructions":"yes?","type":"noul"},
                      "mid":{"type":"choice","instructions":"pick","criteria":{"b":"B","a":"A"}},
                      "beta":{"type":"noul","instructions":"i","criteria":{"false":"F","true":"T"}}},
         "state":"s","model":"judge"})",
     "/v1/systemone", GatewayDialect::KuvSystemOne,
     R"({"model":"team-a/m","state":"s","questions":{"alpha":{"type":"noul","instructions":"yes?"},)"
     R"("beta":{"type":"noul","instructions":"i","criteria":{"true":"T","false":"F"}},)"
     R"("mid":{"type":"choice","instructions":"pick","criteria":{"a":"A","b":"B"}},)"
     R"("zeta":{"type":"score","instructions":"rate","criteria":["bad","good"]}}})"},
};

TEST(GatewayRouting, PathDialectAndBodyOfEachServedKind) {
  for (const RoutingCase& c : kRoutingCases) {
    SCOPED_TRACE(c.name);
    const GatewayRequest routed = build_gateway_request(routing_request(c.kind, c.body), "team-a", "m");
    EXPECT_EQ(routed.path, c.path);
    EXPECT_EQ(routed.dialect, c.dialect);
    EXPECT_EQ(routed.body, c.expected_body);
    // The expected texts are compact JSON themselves: parsed and dumped again
    // (members in insertion order) they are unchanged.
    EXPECT_EQ(Json::parse(routed.body).dump(), routed.body);
  }
}

TEST(GatewayRouting, DialectBytes) {
  EXPECT_EQ(static_cast<int>(GatewayDialect::OpenAiChat), 0);
  EXPECT_EQ(static_cast<int>(GatewayDialect::OpenAiResponses), 1);
  EXPECT_EQ(static_cast<int>(GatewayDialect::AnthropicMessages), 2);
  EXPECT_EQ(static_cast<int>(GatewayDialect::GoogleGenerateContent), 3);
  EXPECT_EQ(static_cast<int>(GatewayDialect::KuvSystemOne), 4);
}

TEST(GatewayRouting, ModelReferenceIsDeploymentSlashModelUnchanged) {
  const auto chat = [](std::string_view deployment, std::string_view model) {
    return Json::parse(
               build_gateway_request(routing_request("open_ai_chat_completion", R"({"model":"x","messages":[]})"),
                                     deployment, model)
                   .body)
        .at("model")
        .get<std::string>();
  };
  EXPECT_EQ(chat("team a/\xC3\xA9", "gemini/2.5 pro"), "team a/\xC3\xA9/gemini/2.5 pro");
  // Nothing is de-duplicated: a model that already names the deployment gets
  // it once more.
  EXPECT_EQ(chat("team-a", "team-a/gpt"), "team-a/team-a/gpt");
  EXPECT_EQ(chat("", ""), "/");
  EXPECT_EQ(gateway_model_reference("d", "m"), "d/m");

  for (const auto& [kind, body] : {std::pair{"open_ai_responses", R"({"model":"x","input":[]})"},
                                   std::pair{"anthropic_message", R"({"model":"x","messages":[],"max_tokens":1})"},
                                   std::pair{"kuv_system_one", R"({"model":"x","state":"","questions":{}})"}}) {
    const GatewayRequest routed = build_gateway_request(routing_request(kind, body), "a b/c", "\xC3\xA9/x");
    EXPECT_EQ(Json::parse(routed.body).at("model"), "a b/c/\xC3\xA9/x") << kind;
  }
}

TEST(GatewayRouting, GooglePathEncodesDeploymentAndModelApart) {
  const auto path = [](std::string_view deployment, std::string_view model) {
    return build_gateway_request(routing_request("gemini_generate_content", R"({"contents":[]})"), deployment, model)
        .path;
  };
  EXPECT_EQ(path("team a/\xC3\xA9", "gemini/2.5 pro"),
            "/v1beta/models/team%20a%2F%C3%A9/gemini%2F2.5%20pro:generateContent");
  EXPECT_EQ(path("prod-1", "gemini-2.5-flash_x~y"), "/v1beta/models/prod-1/gemini-2.5-flash_x~y:generateContent");
  EXPECT_EQ(path("d", "m:latest"), "/v1beta/models/d/m%3Alatest:generateContent");
  // The body carries no model.
  EXPECT_EQ(build_gateway_request(routing_request("gemini_generate_content", R"({"contents":[]})"), "d", "m").body,
            R"({"contents":[]})");
}

TEST(GatewayRouting, NonFiniteFloatsAreWrittenAsNull) {
  ProviderRequest request = routing_request("open_ai_responses", R"({"model":"x","input":"hi"})");
  std::get<OpenAiResponsesRequest>(request).settings.temperature = std::numeric_limits<float>::quiet_NaN();
  std::get<OpenAiResponsesRequest>(request).settings.top_p = std::numeric_limits<float>::infinity();
  EXPECT_EQ(build_gateway_request(std::move(request), "d", "m").body,
            R"({"model":"d/m","input":"hi","temperature":null,"top_p":null})");
}

TEST(GatewayRouting, RefusesKindsTheGatewayDoesNotServe) {
  ProviderRequest refused[] = {
      ProviderRequest(std::in_place_index<2>),
      ProviderRequest(std::in_place_index<5>),
      ProviderRequest(std::in_place_index<6>),
      ProviderRequest(std::in_place_index<8>),
  };
  for (ProviderRequest& request : refused) {
    const std::string kind(request.kind_name());
    const ProviderError error = routing_failure(std::move(request));
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::BadRequest{
                                   "velk_gateway", "the public Velk gateway does not serve this request dialect"}))
        << kind;
    EXPECT_STREQ(error.what(),
                 "velk_gateway rejected request: the public Velk gateway does not serve this request dialect");
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_BAD_REQUEST");
  }
}

// A held JSON value deeper than the writers go.
Json routing_nested_value(int levels) {
  Json value = Json::array();
  for (int i = 1; i < levels; ++i) value = Json::array({std::move(value)});
  return value;
}

TEST(GatewayRouting, BodyThatCannotBeWrittenIsRefused) {
  ProviderRequest request = routing_request("anthropic_message", R"({"model":"x","messages":[],"max_tokens":1})");
  std::get<AnthropicMessagesRequest>(request).tool_choice = routing_nested_value(200);
  const ProviderError error = routing_failure(std::move(request));
  EXPECT_EQ(error.failure(),
            ProviderError::Failure(ProviderError::BadRequest{"velk_gateway", "request does not serialize"}));

  ProviderRequest google = routing_request("gemini_generate_content", R"({"contents":[]})");
  std::get<GoogleGenerateContentRequest>(google).settings.labels = Json{{"deep", routing_nested_value(200)}};
  EXPECT_EQ(routing_failure(std::move(google)).failure(),
            ProviderError::Failure(ProviderError::BadRequest{"velk_gateway", "request does not serialize"}));
}

}  // namespace
}  // namespace velk::drune
