#pragma once

// The interface record (the one a Data card spec stores) of each live
// interface, and the parsers of the option texts behind it.

#include <string_view>

#include "python/binding/ref.hpp"
#include "python/data/data_interface_object.hpp"
#include "spec/model_data/data_spec.hpp"

namespace velk::python {

// Each parses a normalised option text, or refuses it with
// DataInvalidInterfaceOption naming the field and the accepted tokens.
spec::ParquetCompression parse_compression(std::string_view text);
spec::ArrowFormat parse_arrow_format(std::string_view text);
spec::NumpyFormat parse_numpy_format(std::string_view text);
spec::TorchSaveFormat parse_torch_save_format(std::string_view text);
spec::JsonlCompression parse_jsonl_compression(std::string_view text);

// The text the Parquet writers take for a compression ("snappy", ...).
std::string_view parquet_writer_text(spec::ParquetCompression compression);

// The record of a live interface; the framework version is looked up now
// ("unknown" when the package or its `__version__` is missing).
spec::DataInterface live_data_interface_to_spec(const LiveDataInterface& live);

// The record as {"kind", "meta"}, meta in the record's member order.
Ref data_interface_to_py_dict(const spec::DataInterface& record);

}  // namespace velk::python
