#pragma once

// The refusals the model interfaces share.

#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"

namespace velk::python {

// ModelValidation with a fixed message and no details.
spec::VelkError model_validation_error(std::string message);

// ModelValidation "<class name>.save requires `model` to be set".
spec::VelkError model_required_error(std::string_view class_name);

// ModelSerializerUnavailable "required serializer unavailable: <text>" with
// {"extra": <text>}.
spec::VelkError serializer_unavailable_error(std::string_view text);

}  // namespace velk::python
