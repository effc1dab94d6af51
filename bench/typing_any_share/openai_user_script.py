"""The same script shape over the `openai` SDK: a client, messages, a chat completion read, the models listed, a
structured output parsed and a stream read. Only type-checked."""

from openai import OpenAI
from openai.types.chat import ChatCompletionMessageParam
from pydantic import BaseModel


class Answer(BaseModel):
    text: str


def ask(question: str) -> tuple[str | None, int]:
    client = OpenAI()
    messages: list[ChatCompletionMessageParam] = [{"role": "user", "content": question}]
    completion = client.chat.completions.create(model="gpt-4o", messages=messages)
    usage = completion.usage
    return completion.choices[0].message.content, usage.total_tokens if usage else 0


def models(client: OpenAI) -> list[str]:
    return [model.id for model in client.models.list()]


def structured(client: OpenAI, messages: list[ChatCompletionMessageParam]) -> Answer | None:
    parsed = client.chat.completions.parse(model="gpt-4o", messages=messages, response_format=Answer)
    return parsed.choices[0].message.parsed


def streamed(client: OpenAI, messages: list[ChatCompletionMessageParam]) -> list[str]:
    stream = client.chat.completions.create(model="gpt-4o", messages=messages, stream=True)
    return [chunk.choices[0].delta.content or "" for chunk in stream]
