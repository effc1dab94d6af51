"""An interrupt (a real SIGINT to the main thread) during a blocking `Cards.hydrate` against the platform peer
serving a slow artifact body: the native work is cancelled, the staging folder is removed, the previous bundle
stays as it was, and KeyboardInterrupt is raised."""

import json
import signal
import threading
import time
import urllib.request

import pytest

from client_support import API_KEY, bare_environment  # noqa: F401
from velk.cards import CardRef, Cards
from velk.client import VelkClient

DIALECTS = "platform_auth+card_registry+card_registry_downloads+card_registry_graph"
FAST_UID = "01890a5d-ac96-774b-bcce-b302099a8601"
SLOW_UID = "01890a5d-ac96-774b-bcce-b302099a8602"


def post(peer, path, value):
    request = urllib.request.Request(peer.origin + path, data=json.dumps(value).encode(), method="POST",
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


@pytest.fixture
def peer(fake_peer):
    started = fake_peer(dialect=DIALECTS, plain=True, max_lifetime=300.0)
    post(started, "/v1/cards/test/downloads",
         {"card_uid": FAST_UID, "artifacts": [{"relative_path": "weights/fast.bin", "data": "previous", "road": "local"}]})
    # Forty pieces, one every half second: far longer than the test waits.
    post(started, "/v1/cards/test/downloads", {"card_uid": SLOW_UID, "artifacts": [
        {"relative_path": "weights/slow.bin", "data": "y" * 400, "road": "local", "chunks_of": 10,
         "chunk_delay": 0.5}]})
    return started


def ref(uid):
    return CardRef("Policy", "download-" + uid[-4:], "1.0.0", space="team", uid=uid)


def tree(directory):
    return {str(path.relative_to(directory)): path.read_bytes() for path in directory.rglob("*") if path.is_file()}


def interrupt_when(condition):
    """Sends SIGINT to the main thread once `condition()` holds (within 30 seconds). The thread's
    `seen` tells after how many seconds the condition held (None when it never did)."""
    main = threading.main_thread().ident
    started = time.monotonic()

    def watch():
        deadline = started + 30
        while not condition():
            if time.monotonic() >= deadline:
                break
            time.sleep(0.05)
        else:
            watcher.seen = time.monotonic() - started
        signal.pthread_kill(main, signal.SIGINT)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.seen = None
    watcher.start()
    return watcher


def test_an_interrupted_hydration_cancels_cleans_up_and_raises_keyboard_interrupt(bare_environment, peer, tmp_path):
    cards = Cards(VelkClient(server_url=peer.origin, credential=API_KEY))
    parent = tmp_path / "out"
    bundle = parent / "bundle"
    cards.hydrate(ref(FAST_UID), bundle)
    before = tree(bundle)
    watcher = interrupt_when(lambda: any(parent.glob(".*/**/slow.bin")))
    started = time.monotonic()
    try:
        cards.hydrate(ref(SLOW_UID), bundle)
    except KeyboardInterrupt:
        pass
    else:
        pytest.fail(f"the hydration ended after {time.monotonic() - started:.1f} s without KeyboardInterrupt; "
                    f"the partial artifact was seen after {watcher.seen} s")
    watcher.join()
    assert time.monotonic() - started < 15
    assert tree(bundle) == before
    assert [path.name for path in parent.iterdir()] == ["bundle"]
