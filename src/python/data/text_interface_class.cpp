// The Python class `TextInterface` of velk.data: text files named by a
// directory, a list of paths or a manifest object, recorded in
// `data/manifest.json` and optionally copied into `data/files`.
#include <optional>
#include <string>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/file_manifest.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/manifest_ref.hpp"

namespace velk::python {
namespace {

constexpr ManifestKind kTextManifest{"TextInterface.save requires a directory, paths, or manifest", "data/files", 2};

TextInterfaceObject make_text_interface(Ref data, std::string encoding, PyObject* manifest_ref) {
  if (data.get() == Py_None) data = Ref();
  std::optional<spec::Ref> reference = manifest_ref_from_python(manifest_ref);
  return TextInterfaceObject(TextState{std::move(encoding), std::move(reference), std::move(data)});
}

const std::string& text_encoding(const TextInterfaceObject& object) { return object.state_of().encoding; }

void text_load(TextInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  TextState& state = object.state_of();
  load_file_manifest(state, state.source, path.path);
}

}  // namespace

spec::DataStats stage_data_save(const TextState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& save_kwargs) {
  return save_file_manifest(kTextManifest, state, state.source, card_dir, staged, save_kwargs);
}

template <>
const ClassSpec& class_spec<TextInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<TextInterfaceObject>(
          "TextInterface", "velk.data",
          "Data interface for text datasets named by files.\n\n`save` records a directory, a list of paths or a "
          "manifest object in\n`data/manifest.json` with the `encoding`, with `save_kwargs[\"copy_bytes\"] = True`\n"
          "also copying the files into `data/files`. `load` holds the manifest document\nagain.")
          .constructor<"__new__(*, data: object = None, encoding=\"utf-8\", manifest_ref: JsonObject | None = None)",
                       &make_text_interface>()
          .base<DataInterfaceObject>()
          .getter<&text_encoding>("encoding")
          .getter<&has_source<TextState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<TextState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<TextState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &text_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
