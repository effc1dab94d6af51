"""ImageInterface of velk.data on real PNG and JPEG files: its options and
reference, the manifest it saves and loads, its copies, the detection of
image folders and its dispatch."""

import hashlib
import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest
from PIL import Image

from velk._velk import VelkError
from velk.data import DataCard, DataInterface, ImageInterface

UID = "01890a5d-ac96-774b-bcce-b302099a8057"


def image_folder(root):
    root.mkdir(parents=True)
    Image.new("RGB", (4, 3), (200, 10, 30)).save(root / "red.png")
    Image.new("L", (2, 2), 128).save(root / "grey.jpg", quality=95)
    (root / "notes.txt").write_text("not an image")
    return root


def test_defaults():
    interface = ImageInterface()
    assert (interface.kind, interface.format, interface.color_mode, interface.has_source) == (
        "Image", "mixed", "rgb", False)
    assert interface.to_dict() == {"kind": "Image", "meta": {"format": "Mixed", "color_mode": "Rgb"}}


@pytest.mark.parametrize(
    "format, color_mode, stored, written",
    [(" JPEG ", "RGBA", ("jpeg", "rgba"), ("Jpeg", "Rgba")), ("Jpeg", "Grayscale", ("jpeg", "grayscale"),
     ("Jpeg", "Grayscale")), ("webp", " rgb", ("webp", "rgb"), ("Webp", "Rgb")), ("PNG", "rgb", ("png", "rgb"),
     ("Png", "Rgb"))],
)
def test_options_are_normalised(format, color_mode, stored, written):
    interface = ImageInterface(format=format, color_mode=color_mode)
    assert (interface.format, interface.color_mode) == stored
    meta = interface.to_dict()["meta"]
    assert (meta["format"], meta["color_mode"]) == written


@pytest.mark.parametrize(
    "arguments, field, got, accepted",
    [
        ({"format": "jpg"}, "format", "jpg", ["png", "jpeg", "webp", "mixed"]),
        ({"format": "web-p"}, "format", "web_p", ["png", "jpeg", "webp", "mixed"]),
        ({"color_mode": "grey"}, "color_mode", "grey", ["rgb", "rgba", "grayscale"]),
        ({"format": "gif", "color_mode": "grey", "manifest_ref": {"kind": "Data"}}, "format", "gif",
         ["png", "jpeg", "webp", "mixed"]),
    ],
)
def test_refused_options(arguments, field, got, accepted):
    with pytest.raises(VelkError) as caught:
        ImageInterface(**arguments)
    assert caught.value.code == "VELK_DATA_400_INVALID_INTERFACE_OPTION"
    assert caught.value.message == f'invalid {field} value "{got}"; expected one of: ' + ", ".join(accepted)
    assert caught.value.details == {"field": field, "got": got, "accepted": accepted}


@pytest.mark.parametrize("arguments", [{"format": None}, {"color_mode": None}, {"color_mode": 3}])
def test_option_arguments_must_be_text(arguments):
    with pytest.raises(TypeError):
        ImageInterface(**arguments)


def test_arguments_are_keyword_only_and_the_class_is_final():
    with pytest.raises(TypeError):
        ImageInterface("imgs")
    with pytest.raises(TypeError):
        type("Mine", (ImageInterface,), {})
    assert issubclass(ImageInterface, DataInterface) and ImageInterface.__module__ == "velk.data"


@pytest.mark.parametrize(
    "reference, written",
    [
        ({"kind": "Data", "name": "images", "space": "team", "version": "1.2.3", "extra": True},
         {"kind": "Data", "name": "images", "version": "1.2.3", "space": "team"}),
        (["Data", "images", "1.0.0", None, UID], {"kind": "Data", "name": "images", "version": "1.0.0", "uid": UID}),
        ({"sibling": {"kind": "Data", "name": "images", "version": "1.0.0"}},
         {"sibling": {"kind": "Data", "name": "images", "version": "1.0.0"}}),
        ("cards/images.yaml", "cards/images.yaml"),
    ],
)
def test_manifest_ref_travels_in_the_record(reference, written):
    interface = ImageInterface(manifest_ref=reference)
    assert interface.to_dict() == {
        "kind": "Image", "meta": {"format": "Mixed", "manifest_ref": written, "color_mode": "Rgb"}}


@pytest.mark.parametrize(
    "reference, source",
    [({"kind": "Data", "name": "images"}, "missing field `version`"),
     ({"kind": "Data", "name": "ab", "version": "1.0.0"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
     ({"kind": "Data", "name": "images", "version": "1.0.0", "uid": "x"}, "identifier must be a UUIDv7"),
     ({"kind": "Nope", "name": "images", "version": "1.0.0"}, "unknown card kind: Nope"),
     ({"kind": "Data", "name": "images", "version": "^1"}, "invalid semantic version"),
     (["Data", "images"], "invalid length 2, expected struct CardRef with 5 elements"),
     (5, "data did not match any variant of untagged enum Ref")],
)
def test_bad_manifest_refs_name_what_is_wrong(reference, source):
    with pytest.raises(VelkError) as caught:
        ImageInterface(manifest_ref=reference)
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert caught.value.details["source"].startswith(source)


@pytest.mark.parametrize("reference", ["cards/images.yaml", {"sibling": {"kind": "Data", "name": "images",
                                                                        "version": "1.0.0"}}])
def test_a_card_with_any_manifest_ref_form_is_rebuilt_from_its_json(reference):
    card = DataCard(ImageInterface(data=[], manifest_ref=reference))
    back = DataCard.model_validate_json(card.model_dump_json())
    assert isinstance(back.interface, ImageInterface)
    assert back.metadata.to_dict()["interface"]["meta"]["manifest_ref"] == reference


def test_manifest_ref_is_not_written_to_the_manifest(tmp_path):
    reference = {"kind": "Data", "name": "images", "version": "1.0.0"}
    ImageInterface(data=[], manifest_ref=reference).save(tmp_path)
    assert json.loads((tmp_path / "data" / "manifest.json").read_text()) == {
        "color_mode": "Rgb", "files": [], "format": "Mixed"}


def test_save_lists_every_file_and_copies_real_images(tmp_path):
    card = tmp_path / "card"
    folder = image_folder(card / "raw")
    stats = ImageInterface(data=folder, format="png").save(card, {"copy_bytes": True})
    manifest = card / "data" / "manifest.json"
    lines = manifest.read_text().splitlines()
    assert lines[0] == "{" and lines[1] == '  "color_mode": "Rgb",' and lines[2] == '  "files": ['
    assert lines[-2] == '  "format": "Png"' and lines[-1] == "}"
    assert [entry["path"] for entry in json.loads(manifest.read_text())["files"]] == [
        str(folder / "grey.jpg"), str(folder / "notes.txt"), str(folder / "red.png")]
    assert (stats.byte_count, stats.sha256, stats.row_count, stats.col_count) == (
        os.stat(manifest).st_size, hashlib.sha256(manifest.read_bytes()).hexdigest(), None, 3)
    copies = card / "data" / "images"
    with Image.open(copies / "red.png") as red:
        assert (red.size, red.getpixel((0, 0))) == ((4, 3), (200, 10, 30))
    with Image.open(copies / "grey.jpg") as grey, Image.open(folder / "grey.jpg") as original:
        assert grey.tobytes() == original.tobytes()
    assert (copies / "notes.txt").read_text() == "not an image"


def test_save_without_data():
    with pytest.raises(VelkError) as caught:
        ImageInterface().save("anywhere")
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_VALIDATION", "ImageInterface.save requires a directory, paths, or manifest")


@pytest.mark.parametrize("call", [lambda i: i.save(), lambda i: i.save("x", []), lambda i: i.load("x", "kw")])
def test_method_argument_errors(call):
    with pytest.raises(TypeError):
        call(ImageInterface(data=[]))


def test_load_holds_the_manifest_and_keeps_the_options(tmp_path):
    folder = image_folder(tmp_path / "raw")
    ImageInterface(data=folder, format="jpeg", color_mode="grayscale").save(tmp_path / "one")
    loaded = ImageInterface()
    loaded.load(os.fspath(tmp_path / "one"))
    assert (loaded.has_source, loaded.format, loaded.color_mode) == (True, "mixed", "rgb")
    loaded.save(tmp_path / "two")
    first = json.loads((tmp_path / "one" / "data" / "manifest.json").read_text())
    second = json.loads((tmp_path / "two" / "data" / "manifest.json").read_text())
    assert second["files"] == first["files"] and second["format"] == "Mixed"


def test_image_folders_are_detected(boundary, tmp_path):
    assert boundary.data_detect_kind(image_folder(tmp_path / "imgs")) == "Image"
    (tmp_path / "texts").mkdir()
    (tmp_path / "texts" / "a.txt").write_text("x")
    assert boundary.data_detect_kind(tmp_path / "texts") == "Text"


WITHOUT_PIL = textwrap.dedent(
    """
    import json, pathlib, sys
    sys.modules["PIL"] = None
    sys.path.insert(0, {probe_dir!r})
    import _velk_boundary_probe as probe
    from velk.data import ImageInterface
    folder = pathlib.Path({folder!r})
    stats = ImageInterface(data=folder).save({card!r}, {{"copy_bytes": True}})
    print(json.dumps([probe.data_detect_kind(folder), stats.col_count]))
    """
)


def test_detection_and_saving_need_no_imaging_library(tmp_path):
    folder = image_folder(tmp_path / "card" / "imgs")
    probe_dir = str(pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests" / "python_boundary_probe")
    probe_dir = os.environ.get("VELK_BOUNDARY_PROBE_DIR", probe_dir)
    script = WITHOUT_PIL.format(probe_dir=probe_dir, folder=str(folder), card=str(tmp_path / "card"))
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=True)
    assert json.loads(result.stdout.strip().splitlines()[-1]) == ["Image", 3]
    assert sorted(p.name for p in (tmp_path / "card" / "data" / "images").iterdir()) == [
        "grey.jpg", "notes.txt", "red.png"]


def test_dispatch_round_trip_shares_the_data(boundary):
    files = ["a.png"]
    reference = {"kind": "Data", "name": "images", "version": "1.0.0"}
    interface = boundary.ImageInterface(data=files, format="webp", color_mode="rgba", manifest_ref=reference)
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.ImageInterface and back is not interface
    assert (back.format, back.color_mode, back.has_source) == ("webp", "rgba", True)
    assert boundary.data_interface_record(back) == {
        "kind": "Image", "meta": {"format": "Webp", "manifest_ref": reference, "color_mode": "Rgba"}}
