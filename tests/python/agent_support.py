"""Helpers shared by the agent test files."""


class Tool:
    def __init__(self, name):
        self.name = name
        self.description = "a tool"
        self.input_schema = {"type": "object"}
        self.output_schema = {"type": "string"}
        self.fn = lambda **kwargs: "ok"
