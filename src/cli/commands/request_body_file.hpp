#pragma once

// The request bodies of the operator-connection verbs: a JSON or YAML file,
// or standard input for "-", read whole by read_document_bytes (at most
// 16 MiB). The body carries secrets: what was read is zeroed once the
// request is made from it, and no message ever repeats a member or a value
// of it.

#include <filesystem>

#include "client/admin/operator_connection_requests.hpp"

namespace velk::cli {

// Throw CliError: Io "io failed: <system error>" when the file or standard
// input cannot be read; InvalidArgument for "body-file" and the path as
// typed, "an operator connection request body" (with " (mismatch at line L
// column C)" when the failure has a place) when the text is not one such
// request, or "a request body of at most 16 MiB" past the cap.
client::CreateOperatorConnectionRequest read_create_operator_connection_body(const std::filesystem::path& path);
client::UpdateOperatorConnectionRequest read_update_operator_connection_body(const std::filesystem::path& path);

}  // namespace velk::cli
