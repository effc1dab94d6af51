"""LightningInterface of velk.model: a Lightning module saved as the
checkpoint `model.ckpt`, by its trainer or as its state dictionary, and
rebuilt by its class or read into an instance."""

import pytest
import pytorch_lightning as pl
import torch
from model_support import error_of, files_under, run_without

from velk.model import LightningInterface

SAMPLE = torch.ones(2, 3)


class Regressor(pl.LightningModule):
    def __init__(self):
        super().__init__()
        self.layer = torch.nn.Linear(3, 1)

    def forward(self, features):
        return self.layer(features)

    def training_step(self, batch, batch_index):
        features, targets = batch
        return torch.nn.functional.mse_loss(self(features), targets)

    def configure_optimizers(self):
        return torch.optim.SGD(self.parameters(), lr=0.1)


def trained(tmp_path):
    torch.manual_seed(0)
    features = torch.randn(8, 3)
    loader = torch.utils.data.DataLoader(torch.utils.data.TensorDataset(features, features.sum(1, keepdim=True)),
                                         batch_size=4)
    model = Regressor()
    trainer = pl.Trainer(max_epochs=2, logger=False, enable_checkpointing=False, enable_progress_bar=False,
                         enable_model_summary=False, default_root_dir=tmp_path, accelerator="cpu")
    trainer.fit(model, loader)
    return model, trainer


def test_defaults_and_subtype_of_a_class():
    interface = LightningInterface()
    assert (interface.kind, interface.has_model, interface.model_subtype) == ("Lightning", False, None)
    assert interface.framework_version == pl.__version__
    assert LightningInterface(model=Regressor).model_subtype == "Regressor"
    assert LightningInterface.__text_signature__ == "(*, model=None, trainer=None, preprocessor=None)"


def test_trainer_checkpoint_rebuilt_by_the_class(tmp_path):
    model, trainer = trained(tmp_path / "run")
    LightningInterface(model=model, trainer=trainer, preprocessor={"mean": 0.5}).save(tmp_path / "art")
    assert files_under(tmp_path / "art") == ["model.ckpt", "preprocessor.joblib"]
    assert "optimizer_states" in torch.load(tmp_path / "art" / "model.ckpt", weights_only=False)

    interface = LightningInterface(model=Regressor)
    interface.load(tmp_path / "art")
    assert (interface.has_model, interface.model_subtype) == (True, "Regressor")
    # The rebuilt instance is what the interface now holds: saving it again
    # writes its weights.
    interface.save(tmp_path / "again")
    weights = torch.load(tmp_path / "again" / "model.ckpt", weights_only=True)["state_dict"]
    assert torch.equal(weights["layer.weight"], model.layer.weight)


def test_state_dict_checkpoint_read_into_an_instance(tmp_path):
    model, _ = trained(tmp_path / "run")
    LightningInterface(model=model).save(tmp_path / "art")
    checkpoint = torch.load(tmp_path / "art" / "model.ckpt", weights_only=True)
    assert list(checkpoint) == ["state_dict"]

    instance = Regressor()
    interface = LightningInterface(model=instance)
    interface.load(tmp_path / "art")
    assert torch.equal(instance(SAMPLE), model(SAMPLE))


def test_instance_load_reads_weights_only(tmp_path):
    import fractions

    (tmp_path / "art").mkdir()
    torch.save({"state_dict": Regressor().state_dict(), "extra": fractions.Fraction(1, 2)},
               tmp_path / "art" / "model.ckpt")
    instance = Regressor()
    code, message, _ = error_of(lambda: LightningInterface(model=instance).load(tmp_path / "art"))
    assert "Weights only load failed" in message or "WeightsUnpickler" in message


def test_checkpoint_without_state_dict_keeps_the_weights(tmp_path):
    (tmp_path / "art").mkdir()
    torch.save({"weights": {}}, tmp_path / "art" / "model.ckpt")
    instance = Regressor()
    before = instance.layer.weight.clone()
    code, message, _ = error_of(lambda: LightningInterface(model=instance).load(tmp_path / "art"))
    assert "KeyError: 'state_dict'" in message
    assert torch.equal(instance.layer.weight, before)


def test_save_needs_a_model_even_with_a_trainer(tmp_path):
    assert error_of(lambda: LightningInterface(trainer=object()).save(tmp_path / "x")) == (
        "VELK_MODEL_400_VALIDATION", "LightningInterface.save requires `model` to be set", {})
    assert not (tmp_path / "x").exists()


def test_load_needs_a_model(tmp_path):
    assert error_of(lambda: LightningInterface().load(tmp_path)) == (
        "VELK_MODEL_400_VALIDATION", "LightningInterface.load requires an attached LightningModule class or instance",
        {})


def test_without_lightning(tmp_path):
    result = run_without(["pytorch_lightning"], f"""
        import json
        from velk._velk import VelkError
        from velk.model import LightningInterface
        interface = LightningInterface(model=object())
        out = [interface.framework_version]
        for call in (lambda: interface.save({str(tmp_path / 'x')!r}), lambda: interface.load({str(tmp_path)!r})):
            try:
                call()
            except VelkError as error:
                out.append(error.details["extra"])
        print(json.dumps(out))
    """)
    requirement = "velk[lightning] (missing import: pytorch_lightning)"
    assert result == ["unknown", requirement, requirement]
    assert not (tmp_path / "x").exists()
