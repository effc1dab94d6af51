#pragma once

// A Gemini generate-content body that fills every member, as the writer
// writes it in compact text (the bytes are the contract), and the same body
// as an input in another member order with the camel-case part keys.

#include <string_view>

namespace velk::drune::fixtures {

inline constexpr std::string_view kMaximalGeminiBody =
    R"({"contents":[{"role":"user","parts":[)"
    R"({"text":"Hi \"there\"\\ \t\u0001/ caf)"
    "\xc3\xa9"
    R"("},)"
    R"({"thought":false,"text":"hmm"},)"
    R"({"inline_data":{"mime_type":"image/png","data":"AAEC"}},)"
    R"({"file_data":{"mime_type":"application/pdf","file_uri":"gs://b/f.pdf"}},)"
    R"({"function_call":{"name":"f","args":{"z":1,"a":[1.5,-2,null]}}},)"
    R"({"function_response":{"name":"f","response":"plain"}},)"
    R"({"executable_code":{"language":"PYTHON","code":"x = 1"}},)"
    R"({"code_execution_result":{"outcome":"OUTCOME_OK","output":"1\n"}}]}],)"
    R"("system_instruction":{"role":"system","parts":[]},)"
    R"("tools":[{"function_declarations":[{"name":"f","description":"d","parameters":{"type":"object"}},)"
    R"({"name":"g","parameters":null}],"google_search":{},"google_search_retrieval":{"mode":"x"},)"
    R"("code_execution":{},"url_context":{}},{}],)"
    R"("tool_config":{"function_calling_config":{"mode":"ANY","allowed_function_names":["f"]}},)"
    R"("generation_config":{"temperature":0.7,"top_p":0.95,"top_k":40,"candidate_count":1,)"
    R"("max_output_tokens":4294967295,"stop_sequences":["END",""],"response_mime_type":"application/json",)"
    R"("response_schema":{"type":"object","properties":{"a":{"type":"string"}}},"presence_penalty":-0.5,)"
    R"("frequency_penalty":1.0,"seed":-9223372036854775808,"response_modalities":["TEXT"],)"
    R"("thinking_config":{"include_thoughts":true,"thinking_budget":-1},"speech_config":"x","maxOutputTokens":5},)"
    R"("safety_settings":[{"category":"HARM_CATEGORY_HARASSMENT","threshold":"BLOCK_NONE"}],)"
    R"("cached_content":"cachedContents/1","labels":{"team":"a","n":1},"generationConfig":{"a":1}})";

// The same body: settings members first, camel-case part and payload keys,
// positional forms where the records have them, numbers in other spellings.
inline constexpr std::string_view kMaximalGeminiInput =
    R"({"labels":{"team":"a","n":1},)"
    R"("generation_config":{"maxOutputTokens":5,"speech_config":"x","temperature":7e-1,"top_p":0.95,"top_k":40,)"
    R"("candidate_count":1,"max_output_tokens":4294967295,"stop_sequences":["END",""],)"
    R"("response_mime_type":"application/json","response_schema":{"type":"object","properties":{"a":{"type":"string"}}},)"
    R"("presence_penalty":-0.5,"frequency_penalty":1,"seed":-9223372036854775808,"response_modalities":["TEXT"],)"
    R"("thinking_config":[true,-1]},)"
    R"("contents":[["user",[)"
    R"({"text":"Hi \"there\"\\ \t\u0001\/ caf\u00e9"},)"
    R"({"text":"hmm","thought":false},)"
    R"({"inlineData":{"mimeType":"image/png","data":"AAEC"}},)"
    R"({"fileData":["application/pdf","gs://b/f.pdf"]},)"
    R"({"functionCall":{"id":"call-1","name":"f","args":{"z":1,"a":[1.5,-2,null]}}},)"
    R"({"functionResponse":{"name":"f","response":"plain"},"note":1},)"
    R"({"executableCode":{"language":"PYTHON","code":"x = 1"}},)"
    R"({"codeExecutionResult":["OUTCOME_OK","1\n"]}]]],)"
    R"("system_instruction":{"parts":[],"role":"system"},)"
    R"("safety_settings":[["HARM_CATEGORY_HARASSMENT","BLOCK_NONE"]],)"
    R"("tools":[[[{"name":"f","description":"d","parameters":{"type":"object"}},["g",null,null]],)"
    R"({},{"mode":"x"},{},{}],{}],)"
    R"("cached_content":"cachedContents/1",)"
    R"("tool_config":[["ANY",["f"]]],"generationConfig":{"a":1}})";

}  // namespace velk::drune::fixtures
