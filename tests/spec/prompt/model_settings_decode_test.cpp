// Generation settings handed in as JSON values: what each dialect's decoder
// keeps, writes back and refuses, with the refusal's whole message.

#include "spec/prompt/model_settings_decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {
namespace {

using drune::ProviderName;

// The compact JSON the decoded record writes, or the decode error's message.
template <class Decode>
std::string settings_decode_outcome(Decode decode, const std::string& text) {
  try {
    return record::write_text(decode(Json::parse(text)));
  } catch (const PromptSpecError& error) {
    return error.what();
  }
}

struct SettingsDecodeCase {
  std::string input;
  std::string outcome;  // the written JSON, or the failure's message
};

template <class Decode>
void expect_settings_decodes(Decode decode, const std::vector<SettingsDecodeCase>& cases) {
  for (const SettingsDecodeCase& item : cases) {
    EXPECT_EQ(settings_decode_outcome(decode, item.input), item.outcome) << item.input;
  }
}

auto openai_chat_decode() {
  return [](const Json& value) {
    return decode_openai_chat_settings(value, ProviderName{ProviderName::Kind::OpenAi, {}});
  };
}

TEST(ModelSettingsDecode, OpenAiChatFieldsKeepDeclarationOrderAndExtraComesLast) {
  const std::string failed = "model_settings for OpenAi failed to decode: ";
  expect_settings_decodes(
      openai_chat_decode(),
      {
          {"{}", "{}"},
          {R"({"temperature":1,"max_tokens":256})", R"({"temperature":1.0,"max_tokens":256})"},
          {R"({"verbosity":"low","top_logprobs":2,"seed":-1,"temperature":0.7})",
           R"({"temperature":0.7,"seed":-1,"top_logprobs":2,"verbosity":"low"})"},
          {R"({"user":null,"mystery":null})", R"({"mystery":null})"},
          {R"({"extra":{"a":1}})", R"({"extra":{"a":1}})"},
          {R"({"temperature":5,"presence_penalty":-3,"n":0})", R"({"temperature":5.0,"n":0,"presence_penalty":-3.0})"},
          {R"({"stop":"END"})", R"({"stop":"END"})"},
          {R"({"stop":[]})", R"({"stop":[]})"},
          {R"({"reasoning_effort":"xhigh","modalities":["text","audio"]})",
           R"({"reasoning_effort":"xhigh","modalities":["text","audio"]})"},
          {R"({"audio":{"voice":"cedar","format":"pcm16"}})", R"({"audio":{"voice":"cedar","format":"pcm16"}})"},
          {R"({"audio":{"voice":{"id":"v1"},"format":"mp3"}})", R"({"audio":{"voice":{"id":"v1"},"format":"mp3"}})"},
          {R"({"audio":[{"id":"v1"},"mp3"]})", R"({"audio":{"voice":{"id":"v1"},"format":"mp3"}})"},
          {R"({"prediction":{"content":[{"text":"x","type":"text"}],"type":"content"}})",
           R"({"prediction":{"type":"content","content":[{"type":"text","text":"x"}]}})"},
          {R"({"prediction":["content","draft"]})", R"({"prediction":{"type":"content","content":"draft"}})"},
          {R"({"logit_bias":{"50256":-100},"metadata":{"b":"1","a":"2"}})",
           R"({"logit_bias":{"50256":-100},"metadata":{"b":"1","a":"2"}})"},
          {R"({"service_tier":"any text at all"})", R"({"service_tier":"any text at all"})"},
          {"[]", failed + "invalid type: sequence, expected struct OpenAiChatSettings"},
          {"null", failed + "invalid type: null, expected struct OpenAiChatSettings"},
          {R"("x")", failed + "invalid type: string \"x\", expected struct OpenAiChatSettings"},
          {R"({"max_tokens":256.0})", failed + "invalid type: floating point `256.0`, expected u32"},
          {R"({"max_tokens":-1})", failed + "invalid value: integer `-1`, expected u32"},
          {R"({"max_tokens":4294967296})", failed + "invalid value: integer `4294967296`, expected u32"},
          {R"({"max_tokens":true})", failed + "invalid type: boolean `true`, expected u32"},
          {R"({"seed":1.5})", failed + "invalid type: floating point `1.5`, expected i64"},
          {R"({"temperature":"hot"})", failed + "invalid type: string \"hot\", expected f32"},
          {R"({"temperature":1e39})", failed + "invalid value: floating point `1e39`, expected f32"},
          // Keys of the request body itself are no settings; the first one met is named.
          {R"({"seed":1,"model":"gpt-4o","messages":[]})",
           failed + "`model` is a member of the request body and cannot be set in model_settings"},
          {R"({"response_format":{"type":"text"}})",
           failed + "`response_format` is a member of the request body and cannot be set in model_settings"},
          {R"({"store":1})", failed + "invalid type: integer `1`, expected a boolean"},
          {R"({"user":5})", failed + "invalid type: integer `5`, expected a string"},
          {R"({"metadata":[]})", failed + "invalid type: sequence, expected a map"},
          {R"({"stop":[1]})", failed + "data did not match any variant of untagged enum OpenAiStop"},
          {R"({"stop":5})", failed + "data did not match any variant of untagged enum OpenAiStop"},
          {R"({"reasoning_effort":"High"})",
           failed + "unknown variant `High`, expected one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`"},
          {R"({"reasoning_effort":5})", failed + "invalid type: integer `5`, expected string or map"},
          {R"({"modalities":"text"})", failed + "invalid type: string \"text\", expected a sequence"},
          {R"({"modalities":["video"]})", failed + "unknown variant `video`, expected `text` or `audio`"},
          {R"({"audio":{"voice":"cedar"}})", failed + "missing field `format`"},
          {R"({"audio":{"format":"mp3"}})", failed + "missing field `voice`"},
          {R"({"audio":{"voice":"cedar","format":"mp3","speed":1}})",
           failed + "unknown field `speed`, expected `voice` or `format`"},
          {R"({"audio":{"voice":"cedar","format":"ogg"}})",
           failed + "unknown variant `ogg`, expected one of `wav`, `aac`, `mp3`, `flac`, `opus`, `pcm16`"},
          {R"({"audio":{"voice":"Cedar","format":"mp3"}})",
           failed + "data did not match any variant of untagged enum OpenAiVoice"},
          {R"({"audio":{"voice":{"id":"v1","name":"n"},"format":"mp3"}})",
           failed + "data did not match any variant of untagged enum OpenAiVoice"},
          {R"({"audio":["cedar"]})", failed + "invalid length 1, expected struct OpenAiChatAudio with 2 elements"},
          {R"({"audio":"cedar"})", failed + "invalid type: string \"cedar\", expected struct OpenAiChatAudio"},
          {R"({"prediction":{"content":"x"}})", failed + "missing field `type`"},
          {R"({"prediction":{"type":"draft","content":"x"}})", failed + "unknown variant `draft`, expected `content`"},
          {R"({"prediction":{"type":"content","content":5}})",
           failed + "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {R"({"prediction":{"type":"content","content":[{"type":"text"}]}})",
           failed + "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {R"({"prediction":{"type":"content","content":[{"type":"image","text":"x"}]}})",
           failed + "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {R"({"prediction":{"type":"content","content":[{"type":"text","text":"x","more":1}]}})",
           failed + "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {R"({"prediction":{"type":"content","content":"x","extra":1}})",
           failed + "unknown field `extra`, expected `type` or `content`"},
      });
}

TEST(ModelSettingsDecode, OpenAiResponsesReasoningAndItsForms) {
  const auto decode = [](const Json& value) {
    return decode_openai_responses_settings(value, ProviderName{ProviderName::Kind::OpenAi, {}});
  };
  const std::string failed = "model_settings for OpenAi failed to decode: ";
  const std::string efforts = "`none`, `minimal`, `low`, `medium`, `high`, `xhigh`";
  expect_settings_decodes(
      decode,
      {
          {"{}", "{}"},
          {R"({"service_tier":"flex","max_output_tokens":64,"reasoning":{"summary":"auto","effort":"low"}})",
           R"({"max_output_tokens":64,"reasoning":{"effort":"low","summary":"auto"},"service_tier":"flex"})"},
          {R"({"reasoning":{}})", R"({"reasoning":{}})"},
          {R"({"reasoning":{"effort":null}})", R"({"reasoning":{}})"},
          {R"({"reasoning":null})", "{}"},
          {R"({"reasoning":["high",null,null]})", R"({"reasoning":{"effort":"high"}})"},
          {R"({"reasoning":{"effort":{"high":null}}})", R"({"reasoning":{"effort":"high"}})"},
          {R"({"temperature":1,"metadata":{"n":3},"include":["a"],"store":false})",
           R"({"temperature":1.0,"store":false,"include":["a"],"metadata":{"n":3}})"},
          {"[]", failed + "invalid type: sequence, expected struct OpenAiResponsesSettings"},
          {R"({"reasoning":["high"]})", failed + "invalid length 1, expected struct OpenAiReasoning with 3 elements"},
          {R"({"reasoning":["high",null,null,null]})", failed + "invalid length 4, expected fewer elements in array"},
          {R"({"reasoning":"high"})", failed + "invalid type: string \"high\", expected struct OpenAiReasoning"},
          {R"({"reasoning":{"effort":"max"}})", failed + "unknown variant `max`, expected one of " + efforts},
          {R"({"reasoning":{"effort":"low","budget_tokens":1}})",
           failed + "unknown field `budget_tokens`, expected one of `effort`, `summary`, `generate_summary`"},
          {R"({"reasoning":{"summary":"brief"}})",
           failed + "unknown variant `brief`, expected one of `auto`, `concise`, `detailed`"},
          {R"({"reasoning":{"effort":{}}})", failed + "invalid value: map, expected map with a single key"},
          {R"({"reasoning":{"effort":{"low":null,"high":null}}})",
           failed + "invalid value: map, expected map with a single key"},
          {R"({"reasoning":{"effort":5}})", failed + "invalid type: integer `5`, expected string or map"},
          {R"({"max_output_tokens":-1})", failed + "invalid value: integer `-1`, expected u32"},
          {R"({"max_output_tokens":4294967296})", failed + "invalid value: integer `4294967296`, expected u32"},
          {R"({"max_output_tokens":100.0})", failed + "invalid type: floating point `100.0`, expected u32"},
          {R"({"include":"a"})", failed + "invalid type: string \"a\", expected a sequence"},
          {R"({"include":[1]})", failed + "invalid type: integer `1`, expected a string"},
          {R"({"store":"yes"})", failed + "invalid type: string \"yes\", expected a boolean"},
          {R"({"metadata":5})", failed + "invalid type: integer `5`, expected a map"},
          {R"({"temperature":[]})", failed + "invalid type: sequence, expected f32"},
          {R"({"input":"hi"})", failed + "`input` is a member of the request body and cannot be set in model_settings"},
      });
}

TEST(ModelSettingsDecode, AnthropicRequiresMaxTokensAndReadsThinking) {
  const auto decode = [](const Json& value) {
    return decode_anthropic_messages_settings(value, ProviderName{ProviderName::Kind::Anthropic, {}});
  };
  const std::string failed = "model_settings for Anthropic failed to decode: ";
  expect_settings_decodes(
      decode,
      {
          {R"({"max_tokens":1024})", R"({"max_tokens":1024})"},
          {R"({"thinking":{"type":"enabled","budget_tokens":2048},"service_tier":"auto","temperature":0.5,"max_tokens":8})",
           R"({"max_tokens":8,"temperature":0.5,"thinking":{"type":"enabled","budget_tokens":2048},"service_tier":"auto"})"},
          {R"({"max_tokens":8,"thinking":["enabled"]})", R"({"max_tokens":8,"thinking":{"type":"enabled"}})"},
          {R"({"max_tokens":8,"thinking":["enabled",5]})",
           R"({"max_tokens":8,"thinking":{"type":"enabled","budget_tokens":5}})"},
          {R"({"max_tokens":8,"top_k":null,"metadata":{"user_id":1}})", R"({"max_tokens":8,"metadata":{"user_id":1}})"},
          {"{}", failed + "missing field `max_tokens`"},
          {R"({"temperature":0.5})", failed + "missing field `max_tokens`"},
          {R"({"max_tokens":null})", failed + "invalid type: null, expected u32"},
          {R"({"max_tokens":-1})", failed + "invalid value: integer `-1`, expected u32"},
          {R"({"max_tokens":1.0})", failed + "invalid type: floating point `1.0`, expected u32"},
          {"[8]", failed + "invalid type: sequence, expected struct AnthropicMessagesSettings"},
          {R"({"max_tokens":8,"thinking":{"budget_tokens":5}})", failed + "missing field `type`"},
          {R"({"max_tokens":8,"thinking":{"type":"enabled","budget_tokens":5,"x":1}})",
           failed + "unknown field `x`, expected `type` or `budget_tokens`"},
          {R"({"max_tokens":8,"thinking":{"type":null}})", failed + "invalid type: null, expected a string"},
          {R"({"max_tokens":8,"thinking":[]})",
           failed + "invalid length 0, expected struct AnthropicThinkingConfig with 2 elements"},
          {R"({"max_tokens":8,"thinking":["enabled",5,6]})",
           failed + "invalid length 3, expected fewer elements in array"},
          {R"({"max_tokens":8,"thinking":"enabled"})",
           failed + "invalid type: string \"enabled\", expected struct AnthropicThinkingConfig"},
          {R"({"max_tokens":8,"stop_sequences":"END"})", failed + "invalid type: string \"END\", expected a sequence"},
          {R"({"max_tokens":8,"stop_sequences":[1]})", failed + "invalid type: integer `1`, expected a string"},
          {R"({"max_tokens":8,"system":"s"})",
           failed + "`system` is a member of the request body and cannot be set in model_settings"},
          // A bad member is met before the missing one is noticed.
          {R"({"top_k":-2})", failed + "invalid value: integer `-2`, expected u32"},
      });
}

TEST(ModelSettingsDecode, GeminiKeepsTheTwoLevelsApart) {
  const auto decode = [](const Json& value) {
    return decode_google_generate_settings(value, ProviderName{ProviderName::Kind::Google, {}});
  };
  const std::string failed = "model_settings for Google failed to decode: ";
  expect_settings_decodes(
      decode,
      {
          {"{}", "{}"},
          {R"({"temperature":0.2,"max_output_tokens":512})", R"({"temperature":0.2,"max_output_tokens":512})"},
          {R"({"generation_config":{"max_output_tokens":512,"temperature":0.2}})",
           R"({"generation_config":{"temperature":0.2,"max_output_tokens":512}})"},
          {R"({"generation_config":{"logprobs":3,"speech_config":{"voice":"x"},"seed":-1}})",
           R"({"generation_config":{"seed":-1,"speech_config":{"voice":"x"},"logprobs":3}})"},
          {R"({"labels":{"team":"a"},"safety_settings":[["HARM","BLOCK"]],"generation_config":{}})",
           R"({"generation_config":{},"safety_settings":[{"category":"HARM","threshold":"BLOCK"}],"labels":{"team":"a"}})"},
          {R"({"generation_config":null,"cached_content":"c/1"})", R"({"cached_content":"c/1"})"},
          {R"({"generation_config":{"thinking_config":{"thinking_budget":-1}}})",
           R"({"generation_config":{"thinking_config":{"thinking_budget":-1}}})"},
          {R"({"generation_config":{"thinking_config":[true,null]}})",
           R"({"generation_config":{"thinking_config":{"include_thoughts":true}}})"},
          {R"({"generation_config":{"thinking_config":{}}})", R"({"generation_config":{"thinking_config":{}}})"},
          {"[]", failed + "invalid type: sequence, expected struct GoogleGenerateSettings"},
          {R"({"generation_config":[]})", failed + "invalid type: sequence, expected struct GoogleGenerationConfig"},
          {R"({"generation_config":{"thinking_config":{"thinking_budget":2147483648}}})",
           failed + "invalid value: integer `2147483648`, expected i32"},
          {R"({"generation_config":{"thinking_config":{"thinking_budget":"all"}}})",
           failed + "invalid type: string \"all\", expected i32"},
          {R"({"generation_config":{"thinking_config":{"include_thoughts":1}}})",
           failed + "invalid type: integer `1`, expected a boolean"},
          {R"({"generation_config":{"thinking_config":{"level":1}}})",
           failed + "unknown field `level`, expected `include_thoughts` or `thinking_budget`"},
          {R"({"generation_config":{"thinking_config":[true]}})",
           failed + "invalid length 1, expected struct GoogleThinkingConfig with 2 elements"},
          {R"({"generation_config":{"thinking_config":[true,1,2]}})",
           failed + "invalid length 3, expected fewer elements in array"},
          {R"({"generation_config":{"thinking_config":true}})",
           failed + "invalid type: boolean `true`, expected struct GoogleThinkingConfig"},
          {R"({"generation_config":{"seed":9223372036854775808}})",
           failed + "invalid value: integer `9223372036854775808`, expected i64"},
          {R"({"generation_config":{"top_k":-1}})", failed + "invalid value: integer `-1`, expected u32"},
          {R"({"generation_config":{"temperature":"x"}})", failed + "invalid type: string \"x\", expected f32"},
          {R"({"safety_settings":{}})", failed + "invalid type: map, expected a sequence"},
          {R"({"safety_settings":[5]})", failed + "invalid type: integer `5`, expected struct GoogleSafetySetting"},
          {R"({"safety_settings":[{"category":"HARM"}]})", failed + "missing field `threshold`"},
          {R"({"safety_settings":[{"threshold":"BLOCK"}]})", failed + "missing field `category`"},
          {R"({"safety_settings":[{"category":"HARM","threshold":"BLOCK","method":"x"}]})",
           failed + "unknown field `method`, expected `category` or `threshold`"},
          {R"({"safety_settings":[{"category":null,"threshold":"BLOCK"}]})",
           failed + "invalid type: null, expected a string"},
          {R"({"safety_settings":[["HARM"]]})",
           failed + "invalid length 1, expected struct GoogleSafetySetting with 2 elements"},
          {R"({"safety_settings":[["HARM","BLOCK","x"]]})",
           failed + "invalid length 3, expected fewer elements in array"},
          {R"({"cached_content":5})", failed + "invalid type: integer `5`, expected a string"},
          {R"({"labels":[]})", failed + "invalid type: sequence, expected a map"},
          {R"({"contents":[]})",
           failed + "`contents` is a member of the request body and cannot be set in model_settings"},
          // Inside `generation_config` the names of the body's members are no members of it.
          {R"({"generation_config":{"contents":[]}})", R"({"generation_config":{"contents":[]}})"},
      });
}

TEST(ModelSettingsDecode, FailureCarriesProviderAndReasonAsDetails) {
  try {
    decode_openai_chat_settings(Json::parse(R"({"n":-1})"), ProviderName{ProviderName::Kind::OpenAi, {}});
    FAIL() << "decoded";
  } catch (const PromptSpecError& error) {
    EXPECT_EQ(error.code(), PromptSpecError::Code::SettingsDecode);
    EXPECT_EQ(error.fields().dump(), R"({"provider":"OpenAi","source":"invalid value: integer `-1`, expected u32"})");
  }
}

}  // namespace
}  // namespace velk::spec
