"""The dispatch of a Data card's interface: a Python interface object to its
live form, back to an object, and to the interface record of the spec."""

import pandas as pd
import pyarrow as pa
import pytest


def test_built_in_interface_round_trip_shares_the_data(boundary):
    frame = pd.DataFrame({"a": [1]})
    interface = boundary.PandasInterface(data=frame, compression="Zstd")
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.PandasInterface and back is not interface
    assert (back.kind, back.compression, back.has_source) == ("Pandas", "zstd", True)
    assert back.to_dict() == interface.to_dict()


def test_the_data_object_itself_travels(boundary, tmp_path):
    table = pa.table({"a": [1, 2]})
    back = boundary.data_dispatch_roundtrip(boundary.ArrowInterface(data=table, format="ipc"))
    back.save(tmp_path)
    loaded = boundary.ArrowInterface(format="ipc")
    loaded.load(tmp_path)
    assert boundary.data_interface_record(loaded) == {
        "kind": "Arrow", "meta": {"framework_version": pa.__version__, "format": "Ipc"}}


def test_records_of_each_kind(boundary):
    assert boundary.data_interface_record(boundary.ParquetInterface(row_group_size=7)) == {
        "kind": "Parquet", "meta": {"compression": "Snappy", "row_group_size": 7}}
    assert boundary.data_interface_record(boundary.NumpyInterface(format="npz")) == {
        "kind": "Numpy", "meta": {"dtype": "unknown", "format": "Npz"}}
    assert boundary.data_interface_record(boundary.PolarsInterface())["kind"] == "Polars"


def test_custom_interface_is_the_object_itself(boundary):
    class Mine(boundary.DataInterface):
        pass

    mine = Mine()
    assert boundary.data_dispatch_roundtrip(mine) is mine
    assert boundary.data_interface_record(mine) == {"kind": "Custom", "meta": {"loader_module": "", "loader_class": ""}}


@pytest.mark.parametrize("value", [pd.DataFrame({"a": [1]}), object(), None])
def test_other_objects_are_refused(boundary, value):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.data_dispatch_roundtrip(value)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_DATA_400_VALIDATION", "DataCard requires a supported data interface", {})


def test_interface_being_loaded_cannot_be_extracted(boundary, tmp_path):
    boundary.PandasInterface(data=pd.DataFrame({"a": [1]})).save(tmp_path)
    interface = boundary.PandasInterface()
    seen = []
    original = pd.read_parquet

    def reading(*args, **kwargs):
        try:
            boundary.data_dispatch_roundtrip(interface)
        except boundary.VelkError as error:
            seen.append((error.code, error.message, error.details))
        return original(*args, **kwargs)

    # The reader runs while `load` holds the object for writing.
    pd.read_parquet = reading
    try:
        interface.load(tmp_path)
    finally:
        pd.read_parquet = original
    assert seen == [("VELK_SPEC_500_INTERNAL", "Python class borrow failed", {"source": "Already mutably borrowed"})]


def test_first_text_attr(boundary):
    class Dataset:
        dataset_id = ""
        repo_id = "org/name"

    class Broken:
        @property
        def dataset_id(self):
            raise RuntimeError("no")

        path = 5

    assert boundary.data_first_text_attr(Dataset(), ["dataset_id", "repo_id", "path"]) == "org/name"
    assert boundary.data_first_text_attr(Broken(), ["dataset_id", "repo_id", "path"]) is None
    assert boundary.data_first_text_attr(object(), ["revision"]) is None
