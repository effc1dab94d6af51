#include "python/model/sample_input_class.hpp"

#include <string>
#include <utility>

#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/staged_save.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/model/sample_input_classification.hpp"
#include "python/model/sample_input_files.hpp"
#include "python/model/sample_input_kinds.hpp"

namespace velk::python {
namespace {

using spec::SampleInputKind;

Ref optional_value(PyObject* value) { return value == nullptr || value == Py_None ? Ref() : Ref::borrow(value); }

SampleInputObject make_sample_input(std::string kind, PyObject* value) {
  const std::string normalised = normalize_option_text(kind);
  const std::optional<SampleInputKind> parsed = sample_kind_from_token(normalised);
  if (!parsed) throw_unknown_sample_kind(normalised);
  return SampleInputObject{*parsed, optional_value(value)};
}

std::string kind_token(const SampleInputObject& object) { return std::string(sample_kind_token(object.kind)); }
bool has_value(const SampleInputObject& object) { return static_cast<bool>(object.value); }

Ref sample_input_to_dict(const SampleInputObject& object) {
  return json_value_into_python(Json{{"kind", sample_kind_variant(object.kind)}});
}

Ref from_python_object(PyObject* value) {
  const SampleInputKind kind = classify_sample_input(value);
  return new_instance<SampleInputObject>(SampleInputObject{kind, optional_value(value)});
}

void sample_input_save(const SampleInputObject& object, FileSystemPath path,
                       std::optional<KeywordDict> /*save_kwargs*/) {
  if (!sample_input_writes_a_file(object.kind, object.value.get())) return;
  fs::StagedTree staged = stage_save(path.path);
  save_sample_input(object.kind, object.value.get(), path.path, staged);
  commit_save(staged);
}

void sample_input_load(SampleInputObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  Ref loaded = load_sample_input(object.kind, path.path);
  object.value = std::move(loaded);
}

}  // namespace

template <>
const ClassSpec& class_spec<SampleInputObject>() {
  static const ClassSpec spec =
      ClassBuilder<SampleInputObject>("SampleInput", "velk.model",
                                      "Python-facing wrapper around `velk_spec::card::model::SampleInput`.")
          .constructor<"__new__(*, kind=\"none\", value: object = None)", &make_sample_input>()
          .getter<&kind_token>("kind_token", "Return the canonical sample kind token.")
          .getter<&has_value>("has_value", "Return whether this shell holds a live Python sample value.")
          .method<"to_dict() -> JsonObject", &sample_input_to_dict>(
              "Return the metadata representation as a Python dictionary.\n\n# Errors\n\nReturns a Velk error "
              "when conversion fails.")
          .class_method<"from_python_object(value: object) -> velk.model.SampleInput", &from_python_object>(
              "Classify a live Python object as a sample input.")
          .method<"save(path, save_kwargs=None)", &sample_input_save>(
              "Write the held sample input beside the local model artifact.")
          .method<"load(path, load_kwargs=None)", &sample_input_load>(
              "Read the kind-derived sample input artifact and retain it.")
          .not_subclassable()
          .build();
  return spec;
}

Ref sample_input_into_python(SampleInputKind kind) {
  return new_instance<SampleInputObject>(SampleInputObject{kind, {}});
}

void add_sample_input_class(PyObject* module) { add_class<SampleInputObject>(module); }

}  // namespace velk::python
