"""Tool objects of agents."""

__all__ = ["_ToolCallable"]


class _ToolCallable:
    """A tool object: the callable `fn` with its name, description and schemas, as agents read them.

    Calling it passes the keyword arguments to `fn` as one dict.
    """

    def __init__(self, *, fn, name, description, input_schema, output_schema):
        self.fn = fn
        self.name = name
        self.description = description
        self.input_schema = input_schema
        self.output_schema = output_schema

    def __call__(self, **kwargs):
        return self.fn(kwargs)
