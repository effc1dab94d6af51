#pragma once

// The option texts of the model interfaces: the save formats of the Torch
// and TensorFlow interfaces and the Hugging Face tasks, read from their
// normalised text (white space trimmed, ASCII capitals lowered, "-" turned
// into "_") and given back as canonical tokens. An unknown text is
// DataInvalidInterfaceOption naming the field, the normalised text and the
// accepted tokens.

#include <string_view>

#include "spec/model_data/model_spec.hpp"

namespace velk::python {

spec::TorchSaveFormat parse_torch_save_format(std::string_view text);
// "safetensors" or "pickle".
std::string_view torch_save_format_token(spec::TorchSaveFormat format);

// "keras"; "savedmodel" or "saved_model".
spec::TensorflowSaveFormat parse_tensorflow_save_format(std::string_view text);
// "keras" or "savedmodel".
std::string_view tensorflow_save_format_token(spec::TensorflowSaveFormat format);

// The canonical token ("text-classification") or its underscore form, in
// any letter case.
spec::HfTask parse_hf_task(std::string_view text);
// "text-classification", ... "other".
std::string_view hf_task_token(spec::HfTask task);
// The Transformers auto class that loads a model of the task.
std::string_view hf_task_auto_class(spec::HfTask task);

}  // namespace velk::python
