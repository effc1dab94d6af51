#pragma once

// What a Model card is built around: an interface object, an interface
// class (where a class may be given), or a raw framework model recognised
// by the detection table.

#include <Python.h>

#include <variant>

#include "cards/model_card_envelope.hpp"
#include "python/binding/ref.hpp"
#include "python/model/model_interface_object.hpp"

namespace velk::python {

// A `ModelInterface` subclass given where classes are allowed.
struct ModelInterfaceClass {
  Ref cls;
};

// A raw object, not yet matched against the frameworks.
struct RawModelObject {
  Ref object;
};

using ModelArgument = std::variant<LiveModelInterface, ModelInterfaceClass, RawModelObject>;

enum class InterfaceClasses { refused, allowed };

// An interface object read into its live form; a subclass of
// `ModelInterface` itself where classes are allowed (refused otherwise with
// ModelValidation); anything else, other classes included, as a raw object.
ModelArgument classify_model_argument(PyObject* value, InterfaceClasses classes);

// The live form of an argument: an interface's as it is; a class's instance
// made by its `from_metadata` with a copy of `metadata`; a raw model's by
// the first framework whose class it is an instance of, holding the model
// itself. A raw object of no framework is ModelUnknownModelType.
LiveModelInterface resolve_model_interface(ModelArgument argument, const cards::ModelCardMetadata& metadata);

}  // namespace velk::python
