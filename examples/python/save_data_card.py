"""A Data card over a pandas frame, saved to a folder and read back with its data."""

import tempfile

import pandas as pd

from velk.data import DataCard, Split

frame = pd.DataFrame({"age": [21, 35, 52, 47], "churned": [0, 1, 0, 1]})
card = DataCard(frame, space="churn", name="customers", target_columns=["churned"],
                splits={"train": Split.index_range(0, 3), "test": Split.indices([3])})
with tempfile.TemporaryDirectory() as folder:
    card.save(folder)
    loaded = DataCard.from_path(folder)
print(loaded.as_card_ref().name, loaded.target_columns, sorted(loaded.splits), loaded.data.equals(frame))
