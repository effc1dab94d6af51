#pragma once

// What `DataCard` becomes and is rebuilt from: its envelope as a dict and
// as compact JSON text, its local materialization directory (the data
// artifacts its interface writes, then `card.json`), and its text form.

#include <Python.h>

#include <filesystem>
#include <optional>
#include <string>

#include "python/binding/ref.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"

namespace velk::python {

// The envelope (data_holder_envelope of the holder's spec, whose identity
// refusals pass as they are) as a dict in the writer's member order, and as compact JSON
// text (also `_to_card_envelope_json`).
Ref data_card_model_dump(const DataCardObject& holder);
std::string data_card_model_dump_json(const DataCardObject& holder);

// str(): the envelope as indented JSON, or "DataCard(invalid=[CODE]
// message)" for a card that is no valid envelope.
std::string data_card_str(const DataCardObject& holder);

// The interface's record replaces the interface metadata, its `save(Path,
// save_kwargs)` writes the artifacts under `path` and the `DataStats` it
// returns replace the statistics; then `card.json` is written.
void data_card_save(DataCardObject& holder, FileSystemPath path, std::optional<KeywordDict> save_kwargs);

// The interface's `load(Path, load_kwargs)` on `path`, or on the artifacts
// of the holder's artifact workspace; `load_kwargs` is a dict or an object
// whose `to_dict()` gives one.
void data_card_load(DataCardObject& holder, std::optional<FileSystemPath> path, PyObject* load_kwargs);

// A holder from a card envelope's JSON text, hydrated with `interface`.
DataCardObject data_card_model_validate_json(std::string json_string, PyObject* interface);

// A holder from a card file, or from a directory `save` wrote (its
// `card.json`, then its data loaded through the hydrated interface).
DataCardObject data_card_from_path(FileSystemPath path, PyObject* interface, PyObject* load_kwargs);

}  // namespace velk::python
