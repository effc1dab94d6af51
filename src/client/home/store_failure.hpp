#pragma once

// The failures of the configuration home's files: ClientError
// SavedLoginUnusable with the reason "io", "unsafe_store" or "corrupt".

#include <filesystem>
#include <string>
#include <string_view>

#include "client/error/client_error.hpp"

namespace velk::client {

// "io": "credential file IO failed: " and the text.
ClientError store_io_failure(std::string_view text);
// "unsafe_store": the path, a space, and what is wrong with it.
ClientError unsafe_store(const std::filesystem::path& path, std::string_view what);
// "corrupt" with the detail as given.
ClientError store_corrupt(std::string detail);

}  // namespace velk::client
