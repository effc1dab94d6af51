#pragma once

#include "base/record/record.hpp"
#include "spec/model_data/positional_enum.hpp"

namespace velk::spec {

// How a PyTorch payload is saved; shared by the model and data interfaces.
enum class TorchSaveFormat { Safetensors, Pickle };

const record::Enumeration<TorchSaveFormat>& describe(record::Tag<TorchSaveFormat>);

}  // namespace velk::spec

template <>
struct velk::record::Codec<velk::spec::TorchSaveFormat>
    : velk::spec::PositionalEnumCodec<velk::spec::TorchSaveFormat, 2> {};
