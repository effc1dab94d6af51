#include "python/cards/data_card_input.hpp"

#include <string>
#include <utility>
#include <vector>

#include "python/binding/conversion.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_dispatch.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/data/schema_inference.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kUnknownData = "DataCard requires a supported data object, SQL dictionary, or data path";

using Options = std::vector<std::pair<std::string, Ref>>;

Ref text_object(std::string_view text) {
  return Ref::checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

spec::VelkError data_card_input_error() {
  return spec::VelkError(spec::VelkErrorKind::DataValidation,
                         "DataCard construction requires live data or an initialized DataInterface instance; pass "
                         "interface classes to retrieval surfaces such as cards.get(..., interface=YourInterface)");
}

// The dataset id, revision, split and config of a Hugging Face dataset.
Options huggingface_options(PyObject* dataset) {
  std::optional<std::string> dataset_id = first_text_attr(dataset, {"dataset_id", "repo_id", "path"});
  if (!dataset_id) {
    Ref info = Ref::steal(PyObject_GetAttrString(dataset, "info"));
    if (info) {
      dataset_id = first_text_attr(info.get(), {"dataset_name", "builder_name"});
    } else {
      PyErr_Clear();
    }
  }
  if (!dataset_id) {
    throw spec::VelkError(spec::VelkErrorKind::DataInterfaceMetadataRequired,
                          "HuggingfaceInterface requires dataset_id when it cannot be inferred from data");
  }
  Options options = {{"dataset_id", text_object(*dataset_id)}};
  const std::pair<const char*, std::vector<std::string_view>> optional_members[] = {
      {"revision", {"revision"}}, {"split", {"split"}}, {"config", {"config_name", "config"}}};
  for (const auto& [key, names] : optional_members) {
    if (std::optional<std::string> text = first_text_attr(dataset, names))
      options.emplace_back(key, text_object(*text));
  }
  return options;
}

// The options an interface of the detected kind starts with.
Options detected_kind_options(DataInterfaceKind kind, PyObject* data) {
  switch (kind) {
    case DataInterfaceKind::Pandas:
    case DataInterfaceKind::Polars:
    case DataInterfaceKind::Parquet: return {{"compression", text_object("snappy")}};
    case DataInterfaceKind::Arrow: return {{"format", text_object("parquet")}};
    case DataInterfaceKind::Numpy: return {{"format", text_object("npy")}};
    case DataInterfaceKind::Torch: return {{"save_format", text_object("safetensors")}};
    case DataInterfaceKind::Sql: return {{"dialect", text_object("sql")}};
    case DataInterfaceKind::Jsonl: {
      const std::string path = path_text(data);
      const std::optional<std::string_view> compression = jsonl_compression_from_path(path);
      if (!compression) {
        throw spec::VelkError(spec::VelkErrorKind::DataValidation,
                              "JSONL data paths must end with .jsonl, .jsonl.gz, or .jsonl.zst", Json{{"path", path}});
      }
      return {{"compression", text_object(*compression)}};
    }
    case DataInterfaceKind::Image: return {{"format", text_object("mixed")}, {"color_mode", text_object("rgb")}};
    case DataInterfaceKind::Text: return {{"encoding", text_object("utf-8")}};
    case DataInterfaceKind::Huggingface: return huggingface_options(data);
    case DataInterfaceKind::Custom: break;
  }
  throw unknown_data_type_error(std::string(kUnknownData));
}

// The interface of the data's detected kind, built by its class with the
// data and the kind's options.
LiveDataInterface interface_for_live_data(PyObject* data) {
  const DataInterfaceKind kind = detect_data_interface_kind(data);
  Options options = detected_kind_options(kind, data);
  Ref type = builtin_interface_class(data_interface_kind_name(kind));
  if (!type) throw unknown_data_type_error(std::string(kUnknownData));
  Ref interface = converting_python_errors([&] {
    Ref keywords = Ref::checked(PyDict_New());
    if (PyDict_SetItemString(keywords.get(), "data", data) < 0) PythonError::throw_pending();
    for (const auto& [key, value] : options) {
      if (PyDict_SetItemString(keywords.get(), key.c_str(), value.get()) < 0) PythonError::throw_pending();
    }
    Ref no_arguments = Ref::checked(PyTuple_New(0));
    return Ref::checked(PyObject_Call(type.get(), no_arguments.get(), keywords.get()));
  });
  return extract_data_interface(interface.get());
}

LiveDataInterface interface_from_class(PyObject* type, const DataCardMetadata& metadata) {
  Ref built = converting_python_errors([&] {
    Ref wrapped = data_card_metadata_into_python(metadata);
    return call_method_with(type, "from_metadata", {wrapped.get()});
  });
  return extract_data_interface(built.get());
}

bool is_interface_class(PyObject* data) {
  if (!PyType_Check(data)) return false;
  const int subclass = PyObject_IsSubclass(data, reinterpret_cast<PyObject*>(type_object<DataInterfaceObject>()));
  if (subclass < 0) {
    try {
      PythonError::throw_pending();
    } catch (const PythonError& error) {
      throw velk_error_from_python(error);
    }
  }
  return subclass == 1;
}

spec::VelkError sql_data_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::DataValidation, std::move(message));
}

// The queries and default query of a SQL dictionary; no dictionary gives
// an empty logic.
spec::SqlLogic build_sql_logic(PyObject* sql) {
  spec::SqlLogic logic;
  if (sql == nullptr) return logic;
  const Json value = converting_python_errors([&] { return py_to_json_value(sql); });
  if (!value.is_object()) throw sql_data_error("SQL data must be a JSON object");
  if (const auto queries = value.find("queries"); queries != value.end()) {
    if (!queries->is_object()) throw sql_data_error("SQL queries must be a JSON object");
    for (const auto& [name, text] : queries->items()) {
      if (!spec::is_valid_identifier(name, spec::kShortNameMinLength)) throw sql_data_error("invalid SQL query name");
      if (!text.is_string()) throw sql_data_error("SQL query values must be strings");
      logic.queries.insert_or_assign(name, text.get<std::string>());
    }
  }
  if (const auto default_query = value.find("default_query");
      default_query != value.end() && default_query->is_string()) {
    logic.default_query = default_query->get<std::string>();
  }
  return logic;
}

}  // namespace

DataCardInput classify_data_card_input(PyObject* data, bool interface_classes_allowed) {
  if (PyObject_TypeCheck(data, type_object<spec::CardRef>())) {
    spec::CardRef ref = SharedBorrow<spec::CardRef>(data).value();
    if (ref.kind != spec::CardKind::Artifact) {
      Json details = Json::object();
      details["field"] = "data";
      details["expected_kind"] = "Artifact";
      details["actual_kind"] = std::string(spec::card_kind_name(ref.kind));
      throw spec::VelkError(spec::VelkErrorKind::DataValidation,
                            "DataCard Artifact input requires a CardRef with kind=Artifact", std::move(details));
    }
    return ref;
  }
  if (is_data_interface(data)) return extract_data_interface(data);
  if (is_interface_class(data)) {
    if (!interface_classes_allowed) throw data_card_input_error();
    return InterfaceClass{Ref::borrow(data)};
  }
  return LiveData{Ref::borrow(data)};
}

ResolvedDataInterface resolve_data_card_interface(DataCardInput input, const DataCardMetadata& metadata) {
  if (auto* ref = std::get_if<spec::CardRef>(&input)) return {std::nullopt, std::move(*ref)};
  if (auto* live = std::get_if<LiveDataInterface>(&input)) return {std::move(*live), std::nullopt};
  if (auto* type = std::get_if<InterfaceClass>(&input)) return {interface_from_class(type->type.get(), metadata), {}};
  return {interface_for_live_data(std::get<LiveData>(input).object.get()), std::nullopt};
}

void refresh_holder_metadata(DataCardMetadata& metadata, const LiveDataInterface& live) {
  spec::DataInterface record = live_data_interface_to_spec(live);
  std::vector<spec::FieldSpec> columns;
  if (PyObject* source = live_interface_source(live)) columns = infer_data_schema(live_interface_kind(live), source);
  metadata.interface = std::move(record);
  metadata.schema.columns = std::move(columns);
  if (live_interface_kind(live) == "Sql") {
    metadata.sql = build_sql_logic(live_interface_source(live));
  } else {
    metadata.sql.reset();
  }
}

std::string_view live_interface_kind(const LiveDataInterface& live) {
  return std::visit(
      [](const auto& state) -> std::string_view {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomInterface>) {
          return "Custom";
        } else {
          return State::kKind;
        }
      },
      live);
}

PyObject* live_interface_source(const LiveDataInterface& live) {
  return std::visit(
      [](const auto& state) -> PyObject* {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomInterface>) {
          return nullptr;
        } else {
          return state.source.get();
        }
      },
      live);
}

Ref builtin_interface_class(std::string_view kind) {
  Ref module = converting_python_errors([] { return import_python_module("velk._velk.cards.data"); });
  const std::string name = std::string(kind) + "Interface";
  Ref type = Ref::steal(PyObject_GetAttrString(module.get(), name.c_str()));
  if (!type) PyErr_Clear();
  return type;
}

}  // namespace velk::python
