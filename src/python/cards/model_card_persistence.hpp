#pragma once

// The Model card's files and text forms (card.json, compact envelope JSON,
// the dictionary, the card reference), and a holder read from them getting
// its live interface and model back.

#include <Python.h>

#include <optional>
#include <string>

#include "cards/card.hpp"
#include "python/binding/ref.hpp"
#include "python/cards/model_card_class.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"

namespace velk::python {

// Lets the interface save into `path`, then writes `path`/card.json.
void save_model_card(ModelCardObject& holder, FileSystemPath path, std::optional<KeywordDict> save_kwargs);

std::string model_card_dump_json(const ModelCardObject& holder);
Ref model_card_dump(const ModelCardObject& holder);
Ref model_card_as_card_ref(const ModelCardObject& holder);

// The interface's `load(pathlib.Path(path), load_kwargs)`.
void load_model_card(ModelCardObject& holder, std::optional<FileSystemPath> path, PyObject* load_kwargs);

// Gives a holder read from an envelope its live interface: `interface` (an
// interface class or instance, or a model), checked against the persisted
// interface record, else one rebuilt from that record, without a model.
void hydrate_model_card(ModelCardObject& holder, PyObject* interface);

// The holder of a card envelope: `interface` (an interface class or
// instance, or a model), checked against the persisted interface record,
// else one rebuilt from that record, without a model.
ModelCardObject model_card_holder_from_envelope(cards::Card envelope, PyObject* interface);

// A holder from the card's JSON text, its interface attached without a
// model.
Ref model_card_model_validate_json(std::string json_string, PyObject* interface);

// A holder from a card directory (the model loaded from it) or a card file
// (nothing loaded).
Ref model_card_from_path(FileSystemPath path, PyObject* interface, PyObject* load_kwargs);

}  // namespace velk::python
