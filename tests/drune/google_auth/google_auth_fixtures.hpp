#pragma once

// Shared pieces of the Google credential tests: the test service account's
// keys and credential documents, and the failure a call ends with.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/fs/read_file.hpp"
#include "base/value/json.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune::google_auth_test {

inline std::string key_file(std::string_view name) {
  return fs::read_file(std::string(VELK_TEST_DATA_DIR) + "/google_auth/" + std::string(name));
}

inline constexpr std::string_view kServiceAccountEmail = "runner@velk-test.iam.gserviceaccount.com";
inline constexpr std::string_view kTokenUri = "https://oauth2.googleapis.com/token";

// A service account's credential document with the test key.
inline std::string service_account_document(std::string_view token_uri = kTokenUri) {
  Json document = Json::object();
  document["type"] = "service_account";
  document["client_email"] = std::string(kServiceAccountEmail);
  document["private_key"] = key_file("service_account_key.pem");
  document["token_uri"] = std::string(token_uri);
  return document.dump();
}

// The ProviderError the work throws, or a test failure.
inline ProviderError provider_failure(const std::function<void()>& work) {
  try {
    work();
  } catch (const ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "no ProviderError was thrown";
  return ProviderError(ProviderError::Timeout{"none"});
}

}  // namespace velk::drune::google_auth_test
