"""A peer's scratch folder (certificates, generated modules), removed when
the peer ends."""

import atexit
import shutil
import tempfile


def scratch_folder(prefix):
    folder = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, folder, True)
    return folder
