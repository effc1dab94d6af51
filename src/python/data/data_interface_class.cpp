// The Python base class `DataInterface` of velk.data, which every built-in
// interface derives from and which Python code subclasses for data of its
// own kind.
#include <string>

#include "python/data/data_classes.hpp"
#include "python/data/interface_base_class.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

struct DataInterfaceTexts {
  static constexpr std::string_view kClass = "DataInterface";
  static constexpr std::string_view kModule = "velk.data";
  static constexpr std::string_view kDoc =
      "Base class for Python data interfaces.\n\nCustom subclasses must override `save` and `load`; the base "
      "implementations raise validation errors.";
  static constexpr std::string_view kKindDoc = "Return the stable interface kind used in `DataCard` metadata.";
  static constexpr std::string_view kSaveDoc =
      "Save the interface's data under `path`; concrete interfaces override it.";
  static constexpr std::string_view kLoadDoc =
      "Load the interface's data from `path`; concrete interfaces override it.";
  static constexpr std::string_view kFromMetadataDoc =
      "Instantiate the class with no arguments; override it for classes that need arguments.";
  // The card reads the statistics of the saved data from what `save` returns.
  static constexpr LiteralText kSaveSignature = "save(path, save_kwargs=None) -> velk.data.DataStats";
  static constexpr std::string_view kMetadataType = "velk.data.DataCardMetadata";
  static spec::VelkError refusal(std::string message) { return data_validation_error(std::move(message)); }
};

}  // namespace

template <>
const ClassSpec& class_spec<DataInterfaceObject>() {
  static const ClassSpec spec = InterfaceBaseClass<DataInterfaceObject, DataInterfaceTexts>::build();
  return spec;
}

}  // namespace velk::python
