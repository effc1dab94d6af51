"""velk._velk.providers and the MockProvider class of velk._velk.agent."""

import gc
import threading

import pytest

from velk import _velk as native
from velk._velk.agent import MockProvider
from velk._velk.providers import _init_default_providers, _ProviderRegistryInner


def test_a_registry_handle_is_new_and_empty():
    first, second = _ProviderRegistryInner(), _ProviderRegistryInner()
    assert first.names() == [] and second.names() == []
    assert _init_default_providers() is None
    assert _init_default_providers() is None
    # The handle never sees the process default registry.
    assert first.names() == [] and _ProviderRegistryInner().names() == []


def test_registry_handle_signatures_and_refusals():
    # The interpreter splits "signature\n--\n\n" off the docstrings.
    signatures = [
        (_ProviderRegistryInner, "()", "Python-visible provider registry handle."),
        (_ProviderRegistryInner.names, "($self)", "Return registered provider names."),
        (_init_default_providers, "()", "Refresh the process default provider registry from environment variables."),
    ]
    for entry, signature, doc in signatures:
        assert (entry.__text_signature__, entry.__doc__) == (signature, doc)
    assert _ProviderRegistryInner.__module__ == "velk._velk.providers"
    with pytest.raises(TypeError):
        _ProviderRegistryInner(1)
    with pytest.raises(TypeError):
        _ProviderRegistryInner(names=1)
    with pytest.raises(TypeError):
        _init_default_providers(1)
    with pytest.raises(TypeError, match="_ProviderRegistryInner"):
        _ProviderRegistryInner.names(MockProvider())


def test_mock_provider_queues_in_order_and_counts_down():
    mock = MockProvider(["first", "second"])
    assert mock.remaining == 2
    mock.push("third")
    assert mock.remaining == 3
    assert MockProvider().remaining == 0
    assert MockProvider(None).remaining == 0
    assert MockProvider(responses=("a",)).remaining == 1
    with pytest.raises(AttributeError):
        mock.remaining = 0


def test_mock_provider_docstrings():
    doc = MockProvider.__doc__
    assert MockProvider.__text_signature__ == "(responses=None)"
    assert doc.startswith("Offline, deterministic `mock` provider with caller-set canned responses.\n\n")
    assert "echoes the last user message" in doc and "Clones share one queue" in doc
    assert all(len(line) <= 80 for line in doc.splitlines())
    assert MockProvider.push.__text_signature__ == "($self, text)"
    assert MockProvider.push.__doc__ == "Queue one more canned assistant response."
    assert MockProvider.remaining.__doc__ == "Return how many canned responses are still queued."
    assert MockProvider.__module__ == "velk.agent"
    assert native.agent.MockProvider is MockProvider


@pytest.mark.parametrize("responses", ["abc", 5, ["ok", 3], [b"bytes"], {"a": 1}.keys()])
def test_mock_provider_refuses_what_is_not_a_sequence_of_texts(responses):
    with pytest.raises(TypeError):
        MockProvider(responses)


def test_a_failure_while_iterating_passes_on_and_queues_nothing():
    class Broken:
        def __len__(self):
            return 2

        def __getitem__(self, index):
            if index == 1:
                raise KeyError("boom")
            return "fine"

    with pytest.raises(KeyError, match="boom"):
        MockProvider(Broken())


def test_push_refuses_what_is_not_a_text():
    mock = MockProvider(["kept"])
    for bad in (3, None, b"x"):
        with pytest.raises(TypeError, match="text"):
            mock.push(bad)
    with pytest.raises(TypeError):
        mock.push()
    assert mock.remaining == 1


def test_pushes_from_many_threads_are_all_counted():
    mock = MockProvider()

    def push_many():
        for index in range(200):
            mock.push(str(index))

    threads = [threading.Thread(target=push_many) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert mock.remaining == 800
    del mock
    gc.collect()
