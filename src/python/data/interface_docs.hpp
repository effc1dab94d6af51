#pragma once

// The docstrings the built-in data interface classes share.

#include <string_view>

namespace velk::python::interface_docs {

inline constexpr std::string_view kHasSource =
    "Return whether this interface currently holds live Python source data.\n\n# Returns\n\n`true` when the "
    "interface contains a Python object that can be\nsaved into the local `DataCard` artifact layout. "
    "Sourceless\ninterfaces reconstructed from metadata return `false` until\n`load` attaches data.";

inline constexpr std::string_view kSave =
    "Save this interface's source data into the local `DataCard` layout.\n\nThe method validates the held Python "
    "object, materializes bytes\nunder `path`, and returns deterministic byte statistics for the\nartifact that was "
    "written. The concrete interface controls the\nexact convention path, for example `data/data.parquet`,\n"
    "`data/data.npy`, or `data/manifest.json`.\n\n# Arguments\n\n* `path` - Directory containing the local "
    "`DataCard`\n  materialization.\n* `save_kwargs` - Optional Python keyword arguments for\n  interface-specific "
    "behavior. Manifest-backed interfaces use\n  `copy_bytes`; other built-ins currently ignore this value.\n\n"
    "# Returns\n\nA `DataStats` object containing byte count, digest, and any\nschema-derived column count "
    "available for the saved artifact.\n\n# Errors\n\nReturns a Velk error when the interface has no live source "
    "data,\nthe source object does not match the expected framework type,\nan option value is invalid, or local "
    "filesystem materialization\nfails.";

inline constexpr std::string_view kLoad =
    "Load this interface's source data from the local `DataCard` layout.\n\nThe method reads the convention path "
    "for the concrete interface\nfrom `path` and attaches the loaded Python object back to the\ninterface instance. "
    "For pinned remote Hugging Face pointers,\ncallers must explicitly pass `allow_remote=true` in\n`load_kwargs`."
    "\n\n# Arguments\n\n* `path` - Directory containing the local `DataCard`\n  materialization.\n* `load_kwargs` - "
    "Optional Python keyword arguments for\n  interface-specific behavior.\n\n# Errors\n\nReturns a Velk error when "
    "the expected local artifact is\nmissing, framework deserialization fails, remote loading is not\nexplicitly "
    "allowed, or local filesystem access fails.";

inline constexpr std::string_view kToDict =
    "Return this interface's metadata representation as a Python dictionary.\n\n# Returns\n\nA JSON-compatible "
    "dictionary containing the interface metadata\nthat will be stored in the `DataCard` spec.\n\n# Errors\n\n"
    "Returns a Velk data validation error when interface options such\nas compression, serialization format, or "
    "color mode are invalid.";

}  // namespace velk::python::interface_docs
