#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "client/registry/registry_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

// The code, message and details of a platform error as one JSON value.
Json coded(const spec::VelkError& error) {
  return Json{{"code", spec::error_code_str(error)}, {"message", error.message()}, {"details", error.details()}};
}

Json storage_backend(std::string detail) {
  return Json{{"code", "VELK_STORAGE_500_BACKEND"}, {"detail", std::move(detail)}};
}

// The storage error's code and its members, as its JSON form holds them.
Json storage_of(const spec::VelkError& error) {
  const spec::VelkStorageError* storage = error.storage_error();
  if (storage == nullptr) return coded(error);
  const Json data = spec::storage_error_to_json(*storage).value("data", Json::object());
  Json result = Json{{"code", spec::error_code_str(error)}};
  for (const auto& [key, value] : data.items()) result[key] = value;
  return result;
}

TEST(RegistryErrorTest, TransferFailuresBecomeStorageOrRegistryErrorsWithFixedTexts) {
  using T = TransferError;
  const std::pair<T::Failure, Json> cases[] = {
      {T::PlanMismatch{"multipart", "single_put"},
       storage_backend("invalid upload plan: expected multipart, got single_put")},
      {T::MissingHook{"part_url_minter"}, storage_backend("required client hook is missing: part_url_minter")},
      {T::MissingCapability{"azure"}, storage_backend("required storage capability is missing: azure")},
      {T::PlanInvalid{"part count is zero"}, storage_backend("part count is zero")},
      {T::Source{"stream closed"}, storage_backend("stream closed")},
      {T::Io{"permission denied"}, storage_backend("artifact transfer failed")},
      {T::Transport{"upload"}, storage_backend("artifact transfer failed")},
      {T::MissingETag{3}, storage_backend("multipart part 3 response omitted ETag")},
  };
  for (const auto& [failure, expected] : cases) {
    const RegistryError error{TransferError(failure)};
    EXPECT_EQ(storage_of(error.to_velk_error()), expected);
  }
}

TEST(RegistryErrorTest, SizeAndVerificationFailuresCarryTheirNumbers) {
  const spec::VelkError size = RegistryError(TransferError(TransferError::SizeMismatch{10, 9})).to_velk_error();
  EXPECT_EQ(spec::error_code_str(size), "VELK_STORAGE_400_SIZE_MISMATCH");
  EXPECT_EQ(storage_of(size), (Json{{"code", "VELK_STORAGE_400_SIZE_MISMATCH"}, {"expected", 10}, {"actual", 9}}));

  const spec::VelkError verify =
      RegistryError(TransferError(TransferError::VerifyFailed{"e==", "a==", 10, 9})).to_velk_error();
  EXPECT_EQ(coded(verify), (Json{{"code", "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED"},
                                 {"message", "downloaded artifact did not match the server declaration"},
                                 {"details", Json::parse(R"({"expected_sha256":"e==","actual_sha256":"a==",)"
                                                         R"("expected_size":10,"actual_size":9})")}}));
  EXPECT_EQ(verify.details().dump(),
            R"({"expected_sha256":"e==","actual_sha256":"a==","expected_size":10,"actual_size":9})");
}

TEST(RegistryErrorTest, CausesOfLocalAndSerialisationFailuresAreDropped) {
  const std::pair<RegistryError::Failure, Json> cases[] = {
      {RegistryError::ArtifactMaterialization{"permission denied"},
       {{"code", "VELK_REGISTRY_400_UPLOAD_INTERRUPTED"},
        {"message", "local artifact materialization failed"},
        {"details", Json::object()}}},
      {RegistryError::RequestSerialization{"key must be a string"},
       {{"code", "VELK_SPEC_500_INTERNAL"},
        {"message", "registry request serialization failed"},
        {"details", Json::object()}}},
      {RegistryError::ListQuerySerialization{"invalid UTF-8"},
       {{"code", "VELK_SPEC_500_INTERNAL"},
        {"message", "registry list query serialization failed"},
        {"details", Json::object()}}},
  };
  for (const auto& [failure, expected] : cases) {
    EXPECT_EQ(coded(RegistryError(failure).to_velk_error()), expected);
  }
}

TEST(RegistryErrorTest, CarriedPlatformAndClientErrorsPassThrough) {
  const spec::VelkError carried(spec::VelkErrorKind::RegistryCardNotFound, "no card", Json{{"uid", "u"}});
  EXPECT_EQ(coded(RegistryError(carried).to_velk_error()), coded(carried));
  EXPECT_EQ(coded(RegistryError(TransferError(carried)).to_velk_error()), coded(carried));
  const ClientError client = config_invalid("server_url", "not https");
  EXPECT_EQ(coded(RegistryError(client).to_velk_error()), coded(client.to_velk_error()));
}

TEST(RegistryErrorTest, DisplayTextsNameTheFailure) {
  const std::pair<RegistryError, std::string_view> cases[] = {
      {RegistryError(TransferError(TransferError::MissingETag{2})),
       "artifact transfer failed: multipart part 2 response did not include an ETag"},
      {RegistryError(TransferError(TransferError::VerifyFailed{"e", "a", 10, 9})),
       "artifact transfer failed: artifact verification failed: expected e / 10 bytes, got a / 9 bytes"},
      {RegistryError(TransferError(TransferError::Transport{"download"})),
       "artifact transfer failed: artifact transfer transport failed during download"},
      {RegistryError(TransferError(TransferError::SizeMismatch{4, 5})),
       "artifact transfer failed: artifact size mismatch: expected 4, got 5"},
      {RegistryError(RegistryError::ArtifactMaterialization{"permission denied"}),
       "local artifact processing failed: permission denied"},
      {RegistryError(RegistryError::RequestSerialization{"x"}), "wire serialization failed: x"},
      {RegistryError(RegistryError::ListQuerySerialization{"y"}), "query serialization failed: y"},
      {RegistryError(config_invalid("f", "r")), "client configuration failed: config validation failed: f: r"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(std::string(error.what()), text);
}

TEST(StorageErrorFromResponseTest, ChoosesTheStorageErrorByStatus) {
  const auto of_status = [](int status) {
    net::HttpResponse response;
    response.status = status;
    response.body = "<Error>ignored</Error>";
    return storage_of(storage_error_from_response(response));
  };
  EXPECT_EQ(of_status(403), (Json{{"code", "VELK_STORAGE_503_PRESIGN_EXPIRED"},
                                  {"detail", "backend rejected presigned URL with HTTP 403"}}));
  EXPECT_EQ(of_status(412).at("code"), "VELK_STORAGE_412_PRECONDITION");
  EXPECT_EQ(of_status(416).at("code"), "VELK_STORAGE_416_RANGE_NOT_SATISFIABLE");
  EXPECT_EQ(of_status(500), (Json{{"code", "VELK_STORAGE_503_BACKEND_UNAVAILABLE"}, {"status", 500}}));
  EXPECT_EQ(of_status(599), (Json{{"code", "VELK_STORAGE_503_BACKEND_UNAVAILABLE"}, {"status", 599}}));
  EXPECT_EQ(of_status(404), storage_backend("backend returned HTTP 404"));
  EXPECT_EQ(of_status(600), storage_backend("backend returned HTTP 600"));
}

}  // namespace
}  // namespace velk::client
