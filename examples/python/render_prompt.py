"""A prompt rendered into the request body a provider receives."""

from velk.prompt import Prompt

prompt = Prompt.openai_chat("gpt-4o", messages=["Summarise ${topic} in one sentence."])
request = prompt.render(topic="churn prediction")
print(request.model_dump())
