#pragma once

// A body that uses every member of every Anthropic record, in the compact
// text the writers give for it.

#include <string_view>

namespace velk::drune::testing {

inline constexpr std::string_view kMaximalAnthropicBody =
    R"({"model":"claude-x","messages":[{"role":"user","content":[)"
    R"({"type":"text","text":"Hi \"q\" \\ \t\u0001/é","cache_control":{"type":"ephemeral","ttl":"5m"},"citations":[)"
    R"({"type":"char_location","cited_text":"a","document_index":0,"document_title":null,"start_char_index":0,"end_char_index":4294967295},)"
    R"({"type":"page_location","cited_text":"b","document_index":1,"document_title":"Doc","start_page_number":2,"end_page_number":3},)"
    R"({"type":"content_block_location","cited_text":"c","document_index":2,"document_title":null,"start_block_index":0,"end_block_index":1},)"
    R"({"type":"web_search_result_location","cited_text":"d","title":null,"url":"https://e.x/","encrypted_index":null},)"
    R"({"type":"search_result_location","cited_text":"e","source":"s","title":"T","start_block_index":4,"end_block_index":5,"search_result_index":6}]},)"
    R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"},"cache_control":{"type":"ephemeral"}},)"
    R"({"type":"image","source":{"type":"url","url":"https://e.x/a.png"}},)"
    R"({"type":"image","source":{"type":"file_id","file_id":"file_1"}},)"
    R"({"type":"document","source":{"type":"base64","media_type":"application/pdf","data":"JVBE"},"cache_control":{"type":"ephemeral"},"title":"T","context":"C","citations":{"enabled":true}},)"
    R"({"type":"document","source":{"type":"url","url":"https://e.x/d.pdf"},"citations":{"enabled":false}},)"
    R"({"type":"document","source":{"type":"file_id","file_id":"file_2"}},)"
    R"({"type":"document","source":{"type":"text","media_type":"text/plain","data":"plain"}},)"
    R"({"type":"document","source":{"type":"content","content":[{"type":"text","text":"inner"},{"type":"document","source":{"type":"content","content":[]}}]}},)"
    R"({"type":"thinking","thinking":"hmm","signature":""},)"
    R"({"type":"redacted_thinking","data":"xyz"},)"
    R"({"type":"tool_use","id":"tu_1","name":"get","input":{"b":1,"a":[1.5,-2,null]}},)"
    R"({"type":"tool_result","tool_use_id":"tu_1","content":"","is_error":false,"cache_control":{"type":"ephemeral"}},)"
    R"({"type":"tool_result","tool_use_id":"tu_2","content":[{"type":"tool_result","tool_use_id":"tu_3","content":[]}]}]},)"
    R"({"role":"assistant","content":[]}],)"
    R"("system":[{"type":"text","text":"Be brief.","cache_control":{"type":"ephemeral"}},{"type":"text","text":""}],)"
    R"("stream":false,)"
    R"("tools":[{"name":"get","description":"Get.","input_schema":{"type":"object","properties":{}},"cache_control":{"type":"ephemeral"},"type":"custom","display_width_px":1024,"display_height_px":768,"display_number":0},)"
    R"({"name":"bare","input_schema":null}],)"
    R"("tool_choice":{"type":"auto"},)"
    R"("output_config":{"format":{"type":"json_schema","schema":{"type":"object"}}},)"
    R"("max_tokens":1024,"temperature":0.7,"top_p":0.95,"top_k":40,"stop_sequences":["\n\nHuman:"],)"
    R"("metadata":{"user_id":"u-1","nested":{"z":1,"a":2}},"thinking":{"type":"enabled","budget_tokens":2048},)"
    R"("service_tier":"auto","x_null":null})";

}  // namespace velk::drune::testing
