#pragma once

#include <string>

#include "spec/error/nested_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

// A catalogue error as the tests compare it: the variant name and its fields
// by name ("NotFound { message: \"gone\", details: {\"id\":1} }", "Storage {
// error: UploadNotFound }").
inline std::string velk_error_debug_text(const VelkError& error) {
  std::string text(velk_error_variant_name(error.kind()));
  if (const NestedErrorValue* nested = error.nested_error()) {
    return text + " { error: " + nested->debug_form() + " }";
  }
  return text + " { message: " + json_debug_text(Json(error.message())) +
         ", details: " + json_debug_text(error.details()) + " }";
}

}  // namespace velk::spec
