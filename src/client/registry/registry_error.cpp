#include "client/registry/registry_error.hpp"

#include <utility>

#include "spec/error/storage_error.hpp"

namespace velk::client {
namespace {

template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

using spec::StorageErrorKind;
using spec::VelkStorageError;

spec::VelkError storage(StorageErrorKind kind, std::vector<spec::ErrorFieldValue> data = {}) {
  return spec::VelkError(VelkStorageError(kind, std::move(data)));
}

spec::VelkError backend(std::string detail) { return storage(StorageErrorKind::Backend, {std::move(detail)}); }

std::string transfer_text(const TransferError::Failure& failure) {
  return std::visit(
      overloaded{
          [](const TransferError::PlanMismatch& f) {
            return "upload plan mismatch: expected " + f.expected + ", got " + f.actual;
          },
          [](const TransferError::MissingHook& f) { return "upload hook is required: " + f.name; },
          [](const TransferError::MissingCapability& f) { return "storage capability is required: " + f.name; },
          [](const TransferError::PlanInvalid& f) { return "invalid upload plan: " + f.reason; },
          [](const TransferError::Source& f) { return "artifact source failed: " + f.text; },
          [](const TransferError::Io& f) { return "artifact filesystem operation failed: " + f.error; },
          [](const TransferError::Transport& f) { return "artifact transfer transport failed during " + f.operation; },
          [](const TransferError::MissingETag& f) {
            return "multipart part " + std::to_string(f.part_number) + " response did not include an ETag";
          },
          [](const TransferError::SizeMismatch& f) {
            return "artifact size mismatch: expected " + std::to_string(f.expected) + ", got " +
                   std::to_string(f.actual);
          },
          [](const TransferError::VerifyFailed& f) {
            return "artifact verification failed: expected " + f.expected_sha256 + " / " +
                   std::to_string(f.expected_size) + " bytes, got " + f.actual_sha256 + " / " +
                   std::to_string(f.actual_size) + " bytes";
          },
          [](const spec::VelkError& f) { return std::string(f.what()); },
      },
      failure);
}

std::string registry_text(const RegistryError::Failure& failure) {
  return std::visit(
      overloaded{
          [](const spec::VelkError& f) { return std::string(f.what()); },
          [](const ClientError& f) { return "client configuration failed: " + std::string(f.what()); },
          [](const TransferError& f) { return "artifact transfer failed: " + std::string(f.what()); },
          [](const RegistryError::ArtifactMaterialization& f) {
            return "local artifact processing failed: " + f.error;
          },
          [](const RegistryError::RequestSerialization& f) { return "wire serialization failed: " + f.error; },
          [](const RegistryError::ListQuerySerialization& f) { return "query serialization failed: " + f.error; },
      },
      failure);
}

}  // namespace

TransferError::TransferError(Failure failure)
    : spec::CatalogueFailure(transfer_text(failure)), failure_(std::move(failure)) {}

spec::VelkError TransferError::to_velk_error() const {
  return std::visit(
      overloaded{
          [](const PlanMismatch& f) {
            return backend("invalid upload plan: expected " + f.expected + ", got " + f.actual);
          },
          [](const MissingHook& f) { return backend("required client hook is missing: " + f.name); },
          [](const MissingCapability& f) { return backend("required storage capability is missing: " + f.name); },
          [](const PlanInvalid& f) { return backend(f.reason); },
          [](const Source& f) { return backend(f.text); },
          [](const Io&) { return backend("artifact transfer failed"); },
          [](const Transport&) { return backend("artifact transfer failed"); },
          [](const MissingETag& f) {
            return backend("multipart part " + std::to_string(f.part_number) + " response omitted ETag");
          },
          [](const SizeMismatch& f) {
            return storage(StorageErrorKind::SizeMismatch, {f.expected, f.actual});
          },
          [](const VerifyFailed& f) {
            Json details = Json::object();
            details["expected_sha256"] = f.expected_sha256;
            details["actual_sha256"] = f.actual_sha256;
            details["expected_size"] = f.expected_size;
            details["actual_size"] = f.actual_size;
            return spec::VelkError(spec::VelkErrorKind::RegistryArtifactVerifyFailed,
                                   "downloaded artifact did not match the server declaration", std::move(details));
          },
          [](const spec::VelkError& f) { return f; },
      },
      failure_);
}

RegistryError::RegistryError(Failure failure)
    : spec::CatalogueFailure(registry_text(failure)), failure_(std::move(failure)) {}

spec::VelkError RegistryError::to_velk_error() const {
  return std::visit(overloaded{
                        [](const spec::VelkError& f) { return f; },
                        [](const ClientError& f) { return f.to_velk_error(); },
                        [](const TransferError& f) { return f.to_velk_error(); },
                        [](const ArtifactMaterialization&) {
                          return spec::VelkError(spec::VelkErrorKind::RegistryUploadInterrupted,
                                                 "local artifact materialization failed", Json::object());
                        },
                        [](const RequestSerialization&) {
                          return spec::VelkError(spec::VelkErrorKind::Internal, "registry request serialization failed",
                                                 Json::object());
                        },
                        [](const ListQuerySerialization&) {
                          return spec::VelkError(spec::VelkErrorKind::Internal,
                                                 "registry list query serialization failed", Json::object());
                        },
                    },
                    failure_);
}

spec::VelkError storage_error_from_response(const net::HttpResponse& response) {
  const int status = response.status;
  if (status == 403) {
    return storage(StorageErrorKind::PresignExpired,
                   {"backend rejected presigned URL with HTTP " + std::to_string(status)});
  }
  if (status == 412) return storage(StorageErrorKind::PreconditionFailed);
  if (status == 416) return storage(StorageErrorKind::RangeNotSatisfiable);
  if (status >= 500 && status <= 599) {
    return storage(StorageErrorKind::BackendUnavailable, {static_cast<std::uint16_t>(status)});
  }
  return backend("backend returned HTTP " + std::to_string(status));
}

}  // namespace velk::client
