"""A portable prompt in every dialect, with every setting and an output schema: the exact request text it compiles
to (single-precision settings, stop lists, a generation config only when something is set)."""

import json

import pytest

from velk.prompt import Prompt

SCHEMA = {"type": "object", "properties": {"a": {"type": "string"}}, "required": ["a"], "additionalProperties": False}
CASES = [
  {"provider": "openai", "model": "gpt-4o", "system": "Be ${tone}.", "messages": [
      {"role": "user", "content": "Hi {{who}}"},
      {"role": "assistant", "content": [{"type": "text", "text": "a"}, {"type": "text", "text": "b ${who}"}]},
      {"role": "user", "content": [{"type": "text", "text": "see"}, {"type": "image", "source": "${media:img}"}]}],
   "settings": {"temperature": 0.7, "top_p": 0.9, "max_output_tokens": 64, "presence_penalty": -0.5,
                "frequency_penalty": 1.1, "seed": 42, "stop_sequences": ["END", "STOP"]},
   "response_format": SCHEMA},
  {"provider": "anthropic", "model": "claude", "system": "Be ${tone}.", "messages": [
      {"role": "user", "content": "Hi {{who}}"}, {"role": "assistant", "content": "ok"}],
   "settings": {"temperature": 0.3, "top_p": 1, "top_k": 5, "max_output_tokens": 128, "stop_sequences": ["x"]},
   "response_format": SCHEMA},
  {"provider": "google", "model": "gemini-2.0", "system": "Be ${tone}.", "messages": [
      {"role": "user", "content": "Hi {{who}}"}, {"role": "assistant", "content": "ok"}],
   "settings": {"temperature": 1.3, "top_p": 0.1, "top_k": 7, "max_output_tokens": 9, "stop_sequences": ["a", "b"],
                "presence_penalty": 0.2, "frequency_penalty": -0.2, "seed": -3},
   "response_format": SCHEMA},
  {"provider": "vertex", "model": "gemini-2.0", "messages": [{"role": "user", "content": "plain"}]},
]

GOLDENS = [
    '{"provider":"open_ai_chat_completion","body":{"model":"gpt-4o","messages":[{"role":"system","content":"Be ${tone}."},{"role":"user","content":"Hi {{who}}"},{"role":"assistant","content":[{"type":"text","text":"a"},{"type":"text","text":"b ${who}"}]},{"role":"user","content":[{"type":"text","text":"see"},{"type":"text","text":"${media:img}"}]}],"response_format":{"type":"json_schema","json_schema":{"name":"response","schema":{"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false},"strict":true}},"temperature":0.7,"top_p":0.9,"max_completion_tokens":64,"stop":["END","STOP"],"presence_penalty":-0.5,"frequency_penalty":1.1,"seed":42}}',
    '{"provider":"anthropic_message","body":{"model":"claude","messages":[{"role":"user","content":[{"type":"text","text":"Hi {{who}}"}]},{"role":"assistant","content":[{"type":"text","text":"ok"}]}],"system":"Be ${tone}.","output_config":{"format":{"type":"json_schema","schema":{"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false}}},"max_tokens":128,"temperature":0.3,"top_p":1.0,"top_k":5,"stop_sequences":["x"]}}',
    '{"provider":"gemini_generate_content","body":{"contents":[{"role":"user","parts":[{"text":"Hi {{who}}"}]},{"role":"model","parts":[{"text":"ok"}]}],"system_instruction":{"role":"user","parts":[{"text":"Be ${tone}."}]},"generation_config":{"temperature":1.3,"top_p":0.1,"top_k":7,"max_output_tokens":9,"stop_sequences":["a","b"],"response_mime_type":"application/json","response_schema":{"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false},"presence_penalty":0.2,"frequency_penalty":-0.2,"seed":-3}}}',
    '{"provider":"gemini_generate_content","body":{"contents":[{"role":"user","parts":[{"text":"plain"}]}]}}',
]


@pytest.mark.parametrize("authored, golden", list(zip(CASES, GOLDENS)))
def test_portable_prompt_compiles_to_its_golden_request(authored, golden):
    prompt = Prompt.model_validate_json(json.dumps(authored))
    assert prompt.request.model_dump_json() == golden
