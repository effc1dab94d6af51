// The Python class `HuggingfaceInterface` of velk.model: a Transformers
// model and its processor written by their own `save_pretrained` into the
// directory `model`, and read back with the auto class of the model's task.
#include <string>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/model/builtin_model_members.hpp"
#include "python/model/builtin_model_saves.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"
#include "python/model/model_options.hpp"
#include "python/model/model_steps.hpp"
#include "python/model/serializer_requirement.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kModelDirectory = "model";

SerializerRequirement transformers_requirement() { return {"huggingface", {"transformers"}}; }

HuggingfaceModelInterfaceObject make_huggingface_model_interface(Ref model, std::string hf_task, Ref processor,
                                                                 std::optional<std::string> repo_id,
                                                                 std::optional<std::string> revision) {
  HuggingfaceState state;
  state.model = held_or_absent(std::move(model));
  state.model_subtype = capture_model_subtype(state.model.get());
  state.processor = held_or_absent(std::move(processor));
  state.repo_id = std::move(repo_id);
  state.revision = std::move(revision);
  state.framework_version = captured_framework_version("transformers");
  state.hf_task = parse_hf_task(hf_task);
  return HuggingfaceModelInterfaceObject(std::move(state));
}

std::string_view huggingface_task(const HuggingfaceModelInterfaceObject& object) {
  return hf_task_token(object.state_of().hf_task);
}

std::optional<std::string> huggingface_repo_id(const HuggingfaceModelInterfaceObject& object) {
  return object.state_of().repo_id;
}

std::optional<std::string> huggingface_revision(const HuggingfaceModelInterfaceObject& object) {
  return object.state_of().revision;
}

// `transformers.<auto class>`; a class this Transformers lacks is
// ModelValidation.
Ref task_auto_class(PyObject* transformers, spec::HfTask task) {
  const std::string_view name = hf_task_auto_class(task);
  Ref auto_class = Ref::steal(PyObject_GetAttrString(transformers, std::string(name).c_str()));
  if (auto_class) return auto_class;
  PyErr_Clear();
  throw model_validation_error("transformers." + std::string(name) + " is not available for this Hugging Face task");
}

// The processor, else the tokenizer, that the directory holds; null when
// neither loads from it.
HeldObject load_processor(PyObject* transformers, const std::filesystem::path& source) {
  for (const char* name : {"AutoProcessor", "AutoTokenizer"}) {
    try {
      Ref auto_class = get_attribute(transformers, name);
      return call_with_path_and_kwargs(auto_class.get(), "from_pretrained", source, nullptr);
    } catch (const PythonError&) {
      continue;
    }
  }
  return HeldObject{};
}

void huggingface_model_load(HuggingfaceModelInterfaceObject& object, FileSystemPath path,
                            std::optional<KeywordDict> /*load_kwargs*/) {
  HuggingfaceState& state = object.state_of();
  require_serializer_modules(transformers_requirement());
  Ref transformers = converting_python_errors([] { return import_python_module("transformers"); });
  const std::filesystem::path source = path.path / kModelDirectory;
  Ref auto_class = task_auto_class(transformers.get(), state.hf_task);
  Ref model = converting_python_errors(
      [&] { return call_with_path_and_kwargs(auto_class.get(), "from_pretrained", source, nullptr); });
  std::optional<std::string> subtype = capture_model_subtype(model.get());
  state.model_subtype = std::move(subtype);
  state.model = std::move(model);
  state.processor = load_processor(transformers.get(), source);
}

}  // namespace

// The library writes a new directory in the staging, which takes the place
// of the one saved before whole.
void stage_model_save(const HuggingfaceState& state, const std::filesystem::path& directory, fs::StagedTree& staged) {
  if (!state.model) throw model_required_error("HuggingfaceInterface");
  require_serializer_modules(transformers_requirement());
  const std::filesystem::path target = staged_directory(staged, directory / kModelDirectory);
  converting_python_errors([&] {
    call_with_path_and_kwargs(state.model.get(), "save_pretrained", target, nullptr);
    if (state.processor) call_with_path_and_kwargs(state.processor.get(), "save_pretrained", target, nullptr);
    return 0;
  });
}

template <>
const ClassSpec& class_spec<HuggingfaceModelInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<HuggingfaceModelInterfaceObject>("HuggingfaceInterface", "velk.model",
                                                    "Python builder for the Huggingface model interface.")
          .constructor<
              "__new__(*, model: object = None, hf_task, processor: object = None, repo_id=None, revision=None)",
              &make_huggingface_model_interface>()
          .base<ModelInterfaceObject>()
          .getter<&interface_has_model<HuggingfaceState>>("has_model", std::string(model_docs::kHasModel))
          .getter<&interface_framework_version<HuggingfaceState>>("framework_version",
                                                                  std::string(model_docs::kFrameworkVersion))
          .getter<&interface_model_subtype<HuggingfaceState>>("model_subtype", std::string(model_docs::kModelSubtype))
          .getter<&huggingface_task>("hf_task", "Return the canonical Hugging Face task token.")
          .getter<&huggingface_repo_id>("repo_id", "Return the optional repository id.")
          .getter<&huggingface_revision>("revision", "Return the optional revision.")
          .method<"save(path, save_kwargs=None)", &save_model_through_staging<HuggingfaceState>>(model_docs::kSave)
          .method<"load(path, load_kwargs=None)", &huggingface_model_load>(model_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
