#include "python/model/model_card_metadata_class.hpp"

#include <array>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "python/binding/module.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/interface_errors.hpp"
#include "python/model/interface_error_mapping.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_interface_dispatch.hpp"
#include "python/model/model_signature_class.hpp"
#include "python/model/sample_input_class.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

using spec::TaskType;

constexpr std::array<std::string_view, 8> kTaskTypeTokens{
    "binary_classification",
    "multi_class_classification",
    "regression",
    "clustering",
    "anomaly_detection",
    "forecasting",
    "generation",
    "other",
};

TaskType task_type_from_text(std::string_view text) {
  const std::string token = normalize_option_text(text);
  if (token == "multiclass_classification") return TaskType::MultiClassClassification;
  for (std::size_t index = 0; index < kTaskTypeTokens.size(); ++index) {
    if (kTaskTypeTokens[index] == token) return static_cast<TaskType>(index);
  }
  throw invalid_interface_option("task_type", token, {kTaskTypeTokens.begin(), kTaskTypeTokens.end()});
}

// A holder argument in its wire form: the object's JSON value read as R.
template <class R>
R read_wire_form(PyObject* object) {
  const Json value = [&] {
    try {
      return py_to_json_value(object);
    } catch (const PythonError& error) {
      throw interface_error_from_pyerr(error);
    }
  }();
  try {
    return record::read_from_value<R>(value);
  } catch (const ReadError& error) {
    throw json_conversion_error(error.what());
  }
}

bool is_given(PyObject* object) { return object != nullptr && object != Py_None; }

spec::ModelInterface interface_from_python(PyObject* interface) {
  if (!is_given(interface)) return spec::model_interface::CustomMeta{};
  if (PyObject_TypeCheck(interface, type_object<ModelInterfaceObject>())) {
    return live_model_interface_to_spec(extract_model_interface(interface));
  }
  return read_wire_form<spec::ModelInterface>(interface);
}

spec::ModelSignature signature_from_python(PyObject* signature) {
  if (!is_given(signature)) return {};
  if (PyObject_TypeCheck(signature, type_object<spec::ModelSignature>())) {
    return SharedBorrow<spec::ModelSignature>(signature).value();
  }
  return read_wire_form<spec::ModelSignature>(signature);
}

std::optional<spec::SampleInput> sample_input_from_python(PyObject* sample_input) {
  if (!is_given(sample_input)) return std::nullopt;
  if (PyObject_TypeCheck(sample_input, type_object<SampleInputObject>())) {
    return spec::SampleInput{SharedBorrow<SampleInputObject>(sample_input).value().kind};
  }
  return read_wire_form<spec::SampleInput>(sample_input);
}

std::vector<spec::CardRef> card_refs_from_python(PyObject* card_refs) {
  if (!is_given(card_refs)) return {};
  return read_wire_form<std::vector<spec::CardRef>>(card_refs);
}

ModelCardMetadata make_model_card_metadata(PyObject* interface, std::string task_type, PyObject* signature,
                                           PyObject* sample_input, PyObject* card_refs) {
  ModelCardMetadata metadata;
  metadata.interface = interface_from_python(interface);
  metadata.task_type = task_type_from_text(task_type);
  metadata.signature = signature_from_python(signature);
  metadata.sample_input = sample_input_from_python(sample_input);
  metadata.card_refs = card_refs_from_python(card_refs);
  return metadata;
}

std::string metadata_task_type(const ModelCardMetadata& metadata) {
  return std::string(task_type_token(metadata.task_type));
}

std::string metadata_interface_kind(const ModelCardMetadata& metadata) {
  return std::string(spec::model_interface_kind(metadata.interface));
}

Ref metadata_to_dict(const ModelCardMetadata& metadata) {
  try {
    return json_value_into_python(model_card_metadata_to_json_value(metadata));
  } catch (const PythonError& error) {
    throw interface_error_from_pyerr(error);
  }
}

}  // namespace

std::string_view task_type_token(TaskType task_type) { return kTaskTypeTokens.at(static_cast<std::size_t>(task_type)); }

Json model_card_metadata_to_json_value(const ModelCardMetadata& metadata) {
  Json object = Json::object();
  object["interface"] = record::write_value(metadata.interface);
  object["task_type"] = record::write_value(metadata.task_type);
  object["signature"] = model_signature_to_json_value(metadata.signature);
  object["sample_input"] = metadata.sample_input ? record::write_value(*metadata.sample_input) : Json();
  Json card_refs = Json::array();
  for (const spec::CardRef& ref : metadata.card_refs) card_refs.push_back(spec::card_ref_to_json_value(ref));
  object["card_refs"] = std::move(card_refs);
  return object;
}

template <>
const ClassSpec& class_spec<ModelCardMetadata>() {
  static const ClassSpec spec =
      ClassBuilder<ModelCardMetadata>(
          "ModelCardMetadata", "velk.model",
          "Metadata accumulated by a local `ModelCard`: its interface, task type, signature,\nsample input kind and "
          "card references. It is not the durable registry record; the\ncard converts it into its `ModelSpec` when a "
          "spec body is needed.")
          .constructor<
              "__new__(*, interface: velk.model.ModelInterface | JsonObject | None = None, task_type=\"other\", "
              "signature: velk.model.ModelSignature | JsonObject | None = None, "
              "sample_input: velk.model.SampleInput | JsonObject | None = None, "
              "card_refs: Sequence[JsonObject] | None = None)",
              &make_model_card_metadata>()
          .getter<&metadata_task_type>("task_type", "Return the canonical task type token.")
          .getter<&metadata_interface_kind>("interface_kind", "Return the kind of the stored model interface.")
          .method<"to_dict() -> JsonObject", &metadata_to_dict>(
              "Return the metadata as a dictionary for inspection.\n\n# Errors\n\nReturns a Velk error when JSON "
              "conversion fails.")
          .not_subclassable()
          .build();
  return spec;
}

Ref model_card_metadata_into_python(ModelCardMetadata metadata) {
  return new_instance<ModelCardMetadata>(std::move(metadata));
}

ModelCardMetadata model_card_metadata_from_python(PyObject* object) {
  return SharedBorrow<ModelCardMetadata>(object).value();
}

void add_model_card_metadata_class(PyObject* module) { add_class<ModelCardMetadata>(module); }

}  // namespace velk::python
