#include "cli/commands/request_body_file.hpp"

#include <optional>
#include <string>

#include "base/failure/read_error.hpp"
#include "cli/commands/document_argument.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kRequestBodyExpected = "an operator connection request body";

template <typename Request, Request (*Read)(std::string_view)>
Request read_request_body(const std::filesystem::path& path) {
  const std::optional<DocumentBytes> body = read_document_bytes(path);
  if (!body) throw cli_invalid_argument("body-file", path.string(), "a request body of at most 16 MiB");
  try {
    return Read(body->view());
  } catch (const ReadError& failure) {
    std::string reason(kRequestBodyExpected);
    if (const auto& position = failure.position()) {
      reason +=
          " (mismatch at line " + std::to_string(position->line) + " column " + std::to_string(position->column) + ")";
    }
    throw cli_invalid_argument("body-file", path.string(), std::move(reason));
  }
}

}  // namespace

client::CreateOperatorConnectionRequest read_create_operator_connection_body(const std::filesystem::path& path) {
  return read_request_body<client::CreateOperatorConnectionRequest, client::read_create_operator_connection_text>(path);
}

client::UpdateOperatorConnectionRequest read_update_operator_connection_body(const std::filesystem::path& path) {
  return read_request_body<client::UpdateOperatorConnectionRequest, client::read_update_operator_connection_text>(path);
}

}  // namespace velk::cli
