"""Native classes: type objects, slots, properties, borrows, lifetime."""

import gc
import os
import subprocess
import sys
import weakref

import pytest


def test_class_identity_and_module_text(probe):
    assert probe.Counter.__name__ == "Counter"
    assert probe.Counter.__qualname__ == "Counter"
    assert probe.Counter.__module__ == "velk.probe"
    assert isinstance(probe.Counter(2), probe.Counter)
    assert probe.Counter(2).__class__ is probe.Counter


def test_class_attributes_are_computed_once_at_type_creation(probe):
    assert probe.Counter.LIMIT == 1000
    origin = probe.Counter.ORIGIN
    assert isinstance(origin, probe.Counter)
    assert origin.value == 0
    assert probe.Counter.ORIGIN is origin


def test_failed_class_attribute_fails_type_creation_with_its_cause(probe):
    for _ in range(2):  # a failed creation leaves nothing behind; the next need tries again
        with pytest.raises(RuntimeError) as raised:
            probe.make_broken_class()
        assert str(raised.value) == "An error occurred while initializing `Broken.BAD`"
        assert isinstance(raised.value.__cause__, ValueError)
        assert str(raised.value.__cause__) == "no value for BAD"


def test_methods_static_methods_and_properties(probe):
    counter = probe.Counter(3, step=2)
    assert counter.add() == 5
    assert counter.add(10) == 15
    assert counter.peek() == 15
    counter.merge(probe.Counter(1), extra=probe.Counter(4))
    assert counter.value == 20
    counter.merge(probe.Counter(1), None)
    assert counter.value == 21
    counter.value = -4
    assert counter.peek() == -4
    assert counter.step == 2
    assert probe.Counter.from_text("42").value == 42
    with pytest.raises(ValueError, match="not a number: x"):
        probe.Counter.from_text("x")


def test_property_refusals(probe):
    counter = probe.Counter()
    with pytest.raises(TypeError, match="^argument 'value': 'str' object cannot be interpreted as an integer$"):
        counter.value = "x"
    with pytest.raises(AttributeError, match="^property has no deleter$"):
        del counter.value
    with pytest.raises(AttributeError):
        counter.step = 3
    with pytest.raises(AttributeError):
        counter.anything = 1
    assert counter.value == 0


def test_length_subscript_comparison_and_representation_slots(probe):
    assert len(probe.Counter(7)) == 7
    with pytest.raises(OverflowError, match="^the length does not fit in a signed size$"):
        len(probe.Counter(-1))
    assert probe.Counter(6)[7] == 42
    assert probe.Counter(2) == probe.Counter(2)
    assert probe.Counter(2) != probe.Counter(3)
    assert not probe.Counter(2) != probe.Counter(2)
    assert probe.Counter(2) != 2  # NotImplemented both ways falls back to identity
    with pytest.raises(TypeError, match="'<' not supported"):
        probe.Counter(1) < probe.Counter(2)
    with pytest.raises(TypeError, match="unhashable"):
        hash(probe.Counter(1))
    assert repr(probe.Counter(5)) == "Counter(value=5)"


def test_class_without_constructor_is_refused_by_the_interpreter(probe):
    with pytest.raises(TypeError, match="cannot create 'velk.probe.Token' instances"):
        probe.Token()
    token = probe.make_token("t1")
    assert isinstance(token, probe.Token)
    assert token.name == "t1"


def test_python_subclass_gets_instances_of_itself(probe):
    class Sub(probe.Counter):
        def twice(self):
            self.add()
            return self.add()

    sub = Sub(4, step=3)
    assert type(sub) is Sub
    assert sub.twice() == 10
    sub.note = "subclasses have a dict"
    probe.Counter(1).merge(sub)
    assert repr(sub) == "Counter(value=10)"


BORROW_CONFLICTS = [
    ("exclusive inside shared", lambda c: c.visit(lambda: c.add(1)), "Already borrowed"),
    ("shared inside exclusive", lambda c: c.update(lambda: c.peek()), "Already mutably borrowed"),
    ("exclusive inside exclusive", lambda c: c.update(lambda: c.add(1)), "Already borrowed"),
    ("setter inside shared", lambda c: c.visit(lambda: setattr(c, "value", 9)), "Already borrowed"),
    ("getter inside exclusive", lambda c: c.update(lambda: c.value), "Already mutably borrowed"),
    ("self as argument of an exclusive method", lambda c: c.merge(c), "Already mutably borrowed"),
]


@pytest.mark.parametrize("conflict, expected", [(call, text) for _, call, text in BORROW_CONFLICTS],
                         ids=[name for name, _, _ in BORROW_CONFLICTS])
def test_conflicting_borrows_are_refused_and_released_afterwards(probe, conflict, expected):
    counter = probe.Counter(1)
    with pytest.raises(RuntimeError) as raised:
        conflict(counter)
    assert type(raised.value) is RuntimeError
    assert str(raised.value) == expected
    assert counter.add(1) == 2  # every borrow was given back


def test_shared_borrows_nest(probe):
    counter = probe.Counter(5)
    assert counter.visit(lambda: counter.visit(lambda: counter.peek() + len(counter))) == 10


def test_native_values_are_released_with_their_instances(probe):
    gc.collect()
    before = probe.Counter.live()
    counters = [probe.Counter(i) for i in range(10)]
    assert probe.Counter.live() == before + 10
    del counters
    assert probe.Counter.live() == before


def test_cycles_through_native_instances_are_collected(probe):
    class Box:
        pass

    box = Box()
    holder = probe.Holder(box)
    box.holder = holder
    assert holder.get() is box
    watch = weakref.ref(box)
    del box, holder
    gc.collect()
    assert watch() is None


def test_held_object_survives_while_its_holder_lives(probe):
    class Box:
        pass

    box = Box()
    holder = probe.Holder(box)
    watch = weakref.ref(box)
    del box
    gc.collect()
    assert watch() is holder.get()
    del holder
    assert watch() is None


def test_class_that_cannot_be_created_while_checking_an_argument_is_a_panic(probe, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    with pytest.raises(BaseException) as raised:
        probe.is_broken(object())
    assert type(raised.value).__name__ == "NativePanic"
    assert str(raised.value) == "failed to create type object for `Broken`"
    assert len(reported) == 1
    assert isinstance(reported[0].exc_value, RuntimeError)
    assert str(reported[0].exc_value) == "An error occurred while initializing `Broken.BAD`"


LAZY_CREATION = """
import threading, time
import _velk_binding_probe as probe

creating = threading.Event()

def hook():
    creating.set()
    time.sleep(0.2)  # gives the interpreter lock away during the type's creation
    return 5

probe.set_lazy_hook(hook)
created = []
thread = threading.Thread(target=lambda: created.append(probe.lazy_class()))
thread.start()
assert creating.wait(10)
second = probe.lazy_class()
thread.join()
assert created == [second], created
assert second.HOOKED == 5 and second.__name__ == "Lazy"
print("same class")
"""


def test_type_creation_lets_other_threads_wait_without_the_lock(probe_dir):
    # A thread that asks for a class while another thread creates it waits
    # without the interpreter lock (else the creator could never finish),
    # then gets the same class. Run apart so that a deadlock is a timeout.
    env = dict(os.environ, PYTHONPATH=str(probe_dir))
    done = subprocess.run([sys.executable, "-c", LAZY_CREATION], capture_output=True, text=True, timeout=60, env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "same class"
