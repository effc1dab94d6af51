// The Python class `ImageInterface` of velk.data: image files named by a
// directory, a list of paths or a manifest object, recorded in
// `data/manifest.json` and optionally copied into `data/images`.
#include <optional>
#include <string>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/file_manifest.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/manifest_ref.hpp"

namespace velk::python {
namespace {

constexpr ManifestKind kImageManifest{"ImageInterface.save requires a directory, paths, or manifest", "data/images", 3};

ImageInterfaceObject make_image_interface(Ref data, std::string format, std::string color_mode,
                                          PyObject* manifest_ref) {
  std::string format_text = normalize_option_text(format);
  parse_image_format(format_text);
  std::string color_mode_text = normalize_option_text(color_mode);
  parse_color_mode(color_mode_text);
  if (data.get() == Py_None) data = Ref();
  std::optional<spec::Ref> reference = manifest_ref_from_python(manifest_ref);
  return ImageInterfaceObject(
      ImageState{std::move(format_text), std::move(color_mode_text), std::move(reference), std::move(data)});
}

const std::string& image_format(const ImageInterfaceObject& object) { return object.state_of().format; }
const std::string& image_color_mode(const ImageInterfaceObject& object) { return object.state_of().color_mode; }

void image_load(ImageInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  ImageState& state = object.state_of();
  load_file_manifest(state, state.source, path.path);
}

}  // namespace

spec::DataStats stage_data_save(const ImageState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& save_kwargs) {
  return save_file_manifest(kImageManifest, state, state.source, card_dir, staged, save_kwargs);
}

template <>
const ClassSpec& class_spec<ImageInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<ImageInterfaceObject>(
          "ImageInterface", "velk.data",
          "Data interface for image datasets named by files.\n\n`save` records a directory, a list of paths or a "
          "manifest object in\n`data/manifest.json`, with `save_kwargs[\"copy_bytes\"] = True` also copying\nthe "
          "files into `data/images`. `load` holds the manifest document again.")
          .constructor<
              "__new__(*, data: object = None, format=\"mixed\", color_mode=\"rgb\", manifest_ref: JsonObject | None = None)",
              &make_image_interface>()
          .base<DataInterfaceObject>()
          .getter<&image_format>("format")
          .getter<&image_color_mode>("color_mode")
          .getter<&has_source<ImageState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<ImageState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<ImageState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &image_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
