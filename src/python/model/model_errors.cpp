#include "python/model/model_errors.hpp"

namespace velk::python {

spec::VelkError model_validation_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::ModelValidation, std::move(message));
}

spec::VelkError model_required_error(std::string_view class_name) {
  return model_validation_error(std::string(class_name) + ".save requires `model` to be set");
}

spec::VelkError serializer_unavailable_error(std::string_view text) {
  return spec::VelkError(spec::VelkErrorKind::ModelSerializerUnavailable,
                         "required serializer unavailable: " + std::string(text), Json{{"extra", text}});
}

}  // namespace velk::python
