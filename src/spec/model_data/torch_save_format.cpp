#include "spec/model_data/torch_save_format.hpp"

namespace velk::spec {

const record::Enumeration<TorchSaveFormat>& describe(record::Tag<TorchSaveFormat>) {
  static const record::Enumeration<TorchSaveFormat> spec(
      "TorchSaveFormat", {{TorchSaveFormat::Safetensors, "Safetensors"}, {TorchSaveFormat::Pickle, "Pickle"}},
      record::Positions::FromBuffered);
  return spec;
}

}  // namespace velk::spec
