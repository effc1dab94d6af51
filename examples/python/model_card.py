"""A scikit-learn model saved as a Model card and read back with its model."""

import tempfile

import pandas as pd
from sklearn.linear_model import LogisticRegression

from velk.model import ModelCard, ModelCardMetadata, ModelSignature

features = pd.DataFrame({"tenure": [1.0, 24.0, 3.0, 36.0], "spend": [90.0, 20.0, 75.0, 15.0]})
churned = pd.DataFrame({"churned": [1, 0, 1, 0]})
model = LogisticRegression().fit(features.to_numpy(), churned["churned"].to_numpy())

card = ModelCard(
    model,
    space="churn",
    name="churn-model",
    version="2.1.0",
    metadata=ModelCardMetadata(
        task_type="binary_classification",
        signature=ModelSignature.from_data(inputs=features, outputs=churned),
    ),
)
with tempfile.TemporaryDirectory() as directory:
    card.save(directory)
    loaded = ModelCard.from_path(directory)
    print(loaded.as_card_ref().name, type(loaded.interface).__name__, loaded.task_type)
    print(loaded.model.predict(features.to_numpy()).tolist())
