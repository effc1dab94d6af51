#include "python/model/model_signature_class.hpp"

#include <utility>
#include <vector>

#include "python/binding/module.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/field_spec_class.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/model/model_signature_inference.hpp"
#include "spec/model_data/model_spec_check.hpp"

namespace velk::python {
namespace {

using spec::FieldSpec;
using spec::ModelSignature;

// Every element of an iterable as a field, in order.
std::vector<FieldSpec> fields_from_iterable(PyObject* iterable) {
  std::vector<Ref> elements = converting_python_errors([&] {
    std::vector<Ref> read;
    Ref iterator = Ref::checked(PyObject_GetIter(iterable));
    while (PyObject* next = PyIter_Next(iterator.get())) read.push_back(Ref::steal(next));
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return read;
  });
  std::vector<FieldSpec> fields;
  fields.reserve(elements.size());
  for (const Ref& element : elements) fields.push_back(field_spec_from_python(element.get()));
  return fields;
}

ModelSignature make_model_signature(PyObject* inputs, PyObject* outputs) {
  std::vector<FieldSpec> input_fields = fields_from_iterable(inputs);
  std::vector<FieldSpec> output_fields = fields_from_iterable(outputs);
  return spec::new_model_signature(std::move(input_fields), std::move(output_fields));
}

Ref signature_from_data(PyObject* inputs, PyObject* outputs) {
  std::vector<FieldSpec> input_fields = infer_signature_fields(inputs);
  std::vector<FieldSpec> output_fields = infer_signature_fields(outputs);
  return model_signature_into_python(spec::new_model_signature(std::move(input_fields), std::move(output_fields)));
}

Ref signature_inputs(const ModelSignature& signature) { return field_specs_into_python_list(signature.inputs); }
Ref signature_outputs(const ModelSignature& signature) { return field_specs_into_python_list(signature.outputs); }

Ref signature_to_dict(const ModelSignature& signature) {
  return json_value_into_python(model_signature_to_json_value(signature));
}

}  // namespace

Json model_signature_to_json_value(const ModelSignature& signature) {
  Json object = Json::object();
  json_value_put_field_specs(object, "inputs", signature.inputs);
  json_value_put_field_specs(object, "outputs", signature.outputs);
  return object;
}

template <>
const ClassSpec& class_spec<ModelSignature>() {
  static const ClassSpec spec =
      ClassBuilder<ModelSignature>("ModelSignature", "velk.model",
                                   "Python-facing wrapper around `velk_spec::card::model::ModelSignature`.")
          .constructor<
              "__new__(inputs: Iterable[velk.data.FieldSpec | JsonObject], outputs: Iterable[velk.data.FieldSpec | JsonObject])",
              &make_model_signature>()
          .getter<&signature_inputs, "list[velk.data.FieldSpec]">("inputs", "Return input fields in declaration order.")
          .getter<&signature_outputs, "list[velk.data.FieldSpec]">("outputs",
                                                                   "Return output fields in declaration order.")
          .method<"to_dict() -> JsonObject", &signature_to_dict>(
              "Return the metadata representation as a Python dictionary.\n\n# Errors\n\nReturns a Velk error "
              "when JSON conversion fails.")
          .class_method<"from_data(*, inputs: object, outputs: object) -> velk.model.ModelSignature",
                        &signature_from_data>("Infer a model signature from live sample input and output objects.")
          .not_subclassable()
          .build();
  return spec;
}

Ref model_signature_into_python(ModelSignature signature) { return new_instance<ModelSignature>(std::move(signature)); }

void add_model_signature_class(PyObject* module) { add_class<ModelSignature>(module); }

}  // namespace velk::python
