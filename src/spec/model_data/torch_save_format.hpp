#pragma once

#include "base/record/record.hpp"

namespace velk::spec {

// How a PyTorch payload is saved; shared by the model and data interfaces.
enum class TorchSaveFormat { Safetensors, Pickle };

const record::Enumeration<TorchSaveFormat>& describe(record::Tag<TorchSaveFormat>);

}  // namespace velk::spec
