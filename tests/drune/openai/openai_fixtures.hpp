#pragma once

// Maximal OpenAI bodies in compact text, every member present, written in
// declaration order: reading one and writing it back gives the same bytes.

#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::drune::testing {

inline constexpr std::string_view kMaximalChatBody =
    R"({"model":"gpt-x","messages":[)"
    R"({"role":"system","content":"Be brief.\n\"quoted\" \\ tab\t é /"},)"
    R"({"role":"user","content":[{"type":"text","text":"hi"},)"
    R"({"type":"image_url","image_url":{"url":"data:image/png;base64,AAA","detail":"low"}},)"
    R"({"type":"image_url","image_url":{"url":"https://x/y.png"}},)"
    R"({"type":"input_audio","input_audio":{"data":"UklG","format":"wav"}},)"
    R"({"type":"file","file":{"file_id":"f1","file_data":"data:,x","filename":"a.pdf"}},)"
    R"({"type":"file","file":{}}],"name":"alice"},)"
    R"({"role":"assistant","content":"","tool_calls":[{"id":"call_1","type":"function",)"
    R"("function":{"name":"lookup","arguments":"{\"q\":1}"}}],"refusal":"no",)"
    R"("annotations":[{"type":"url_citation","url_citation":{"url":"https://a","title":"A",)"
    R"("start_index":0,"end_index":4294967295}}],)"
    R"("audio":{"id":"au","expires_at":18446744073709551615,"data":"AAAA","transcript":"t"}},)"
    R"({"role":"tool","content":[],"tool_call_id":"call_1"},)"
    R"({"role":"assistant","tool_calls":[]}],)"
    R"("response_format":{"type":"json_schema","json_schema":{"name":"answer","description":"d",)"
    R"("schema":{"type":"object","properties":{"b":{},"a":{}}},"strict":true}},)"
    R"("stream":false,"stream_options":{"include_usage":true,"include_obfuscation":false},)"
    R"("tools":[{"type":"function","function":{"name":"lookup","description":"Find",)"
    R"("parameters":{"type":"object"},"strict":false}},)"
    R"({"type":"custom","custom":{"name":"c1","description":"free","format":{"type":"text"}}},)"
    R"({"type":"custom","custom":{"name":"c2","format":{"type":"grammar",)"
    R"("grammar":{"definition":"start: x","syntax":"regex"}}}},)"
    R"({"type":"custom","custom":{"name":"c3"}}],)"
    R"("tool_choice":{"type":"allowed_tools","allowed_tools":{"mode":"required",)"
    R"("tools":[{"type":"function","function":{"name":"lookup"}}]}},)"
    R"("parallel_tool_calls":true,"temperature":0.7,"top_p":1.0,"max_tokens":0,)"
    R"("max_completion_tokens":4294967295,"n":2,"stop":["END","\u0001"],"presence_penalty":-0.5,)"
    R"("frequency_penalty":1e-7,"seed":-9223372036854775808,"logit_bias":{"50256":-100},)"
    R"("user":"u-1","reasoning_effort":"xhigh","modalities":["text","audio"],)"
    R"("audio":{"voice":{"id":"voice-1"},"format":"pcm16"},)"
    R"("prediction":{"type":"content","content":[{"type":"text","text":"a"}]},)"
    R"("prompt_cache_key":"k","service_tier":"flex","safety_identifier":"s","store":false,)"
    R"("metadata":{"z":"1","a":null},"logprobs":true,"top_logprobs":0,)"
    R"("my_flag":1,"nested":{"x":[1,2.5,-3]},"nothing":null})";

inline constexpr std::string_view kMaximalResponsesBody =
    R"({"model":"gpt-r","input":[)"
    R"({"type":"message","role":"user","content":[{"type":"input_text","text":"hi"},)"
    R"({"type":"input_image","image_url":"https://i","detail":null},)"
    R"({"type":"input_image","image_url":"https://j","detail":"high"},)"
    R"({"type":"input_file","file_id":"f"}]},)"
    R"({"type":"message","role":"assistant","content":[{"type":"output_text","text":"yo"}]},)"
    R"({"type":"function_call","call_id":"c1","name":"f","arguments":"not json"},)"
    R"({"type":"function_call_output","call_id":"c1","output":"42"},)"
    R"({"type":"function_call_output","call_id":"c2","output":[{"type":"input_text","text":"t"}]},)"
    R"({"type":"reasoning","id":"r1","summary":[{"type":"summary_text","text":"s"}],)"
    R"("encrypted_content":"enc"},)"
    R"({"type":"reasoning","summary":[]},)"
    R"({"type":"input_file","file_id":"f2"},)"
    R"({"type":"input_image","image_url":"https://k"},)"
    R"({"type":"input_image","image_url":"https://l","detail":"low"}],)"
    R"("instructions":"Be kind.","text":{"format":{"type":"json_schema","name":"out",)"
    R"("description":"d","schema":{"type":"object"},"strict":true}},)"
    R"("tools":[{"type":"function","name":"f","description":"F","parameters":{"type":"object"},)"
    R"("strict":true},{"type":"web_search_preview"},{"type":"file_search","vector_store_ids":[]},)"
    R"({"type":"code_interpreter"},{"type":"image_generation"},)"
    R"({"type":"mcp","server_label":"m","server_url":"https://m","allowed_tools":null},)"
    R"({"type":"mcp","server_label":"n","server_url":"https://n","allowed_tools":["a"]},)"
    R"({"type":"custom","name":"c","description":"C","format":{"type":"grammar",)"
    R"("grammar":{"definition":"\\d+","syntax":"regex"}}},)"
    R"({"type":"custom","name":"d","format":{"type":"text"}}],)"
    R"("tool_choice":{"type":"mcp","server_label":"m"},"parallel_tool_calls":false,)"
    R"("previous_response_id":"resp_1","stream":true,"temperature":0.7,"top_p":0.25,)"
    R"("max_output_tokens":4294967295,"reasoning":{"effort":"minimal","summary":"concise",)"
    R"("generate_summary":"detailed"},"store":true,"include":["reasoning.encrypted_content"],)"
    R"("metadata":{"k":"v"},"service_tier":"auto","truncation":{"x":null}})";

}  // namespace velk::drune::testing
