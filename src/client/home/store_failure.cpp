#include "client/home/store_failure.hpp"

namespace velk::client {

ClientError store_io_failure(std::string_view text) {
  return ClientError(ClientError::SavedLoginUnusable{"io", "credential file IO failed: " + std::string(text)});
}

ClientError unsafe_store(const std::filesystem::path& path, std::string_view what) {
  return ClientError(ClientError::SavedLoginUnusable{"unsafe_store", path.string() + " " + std::string(what)});
}

ClientError store_corrupt(std::string detail) {
  return ClientError(ClientError::SavedLoginUnusable{"corrupt", std::move(detail)});
}

}  // namespace velk::client
