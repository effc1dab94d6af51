// grpc_library() of the Python module (velk_grpc_opened): the library file
// beside the module's own file (VELK_GRPC_LIBRARY_FILE, from the build),
// opened on the first call. Importing the module then maps neither gRPC nor
// protobuf, nor the libraries they bring.

#include <dlfcn.h>

#include <string>

#include "client/error/client_error.hpp"
#include "client/grpc/grpc_library.hpp"
#include "client/grpc/loading/grpc_library_entry.hpp"

namespace velk::client {
namespace {

// The dynamic loader reads $ORIGIN as the folder of the object that calls
// dlopen, as it resolved it when it loaded that object: the module's folder,
// whatever the working directory is now.
constexpr const char* kGrpcLibraryPath = "$ORIGIN/" VELK_GRPC_LIBRARY_FILE;

ClientError cannot_load(const std::string& reason) {
  return ClientError(ClientError::Transport{
      "grpc", std::string("the gRPC library ") + VELK_GRPC_LIBRARY_FILE + " could not be loaded: " + reason});
}

const GrpcLibrary& open_grpc_library() {
  // Kept open for the rest of the process: its channels and calls run on
  // gRPC's own threads.
  void* library = dlopen(kGrpcLibraryPath, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw cannot_load(dlerror());
  void* entry = dlsym(library, kGrpcLibraryEntry);
  if (entry == nullptr) {
    dlclose(library);
    throw cannot_load(std::string("it has no function ") + kGrpcLibraryEntry);
  }
  return *reinterpret_cast<GrpcLibraryEntry>(entry)();
}

}  // namespace

const GrpcLibrary& grpc_library() {
  static const GrpcLibrary& library = open_grpc_library();
  return library;
}

}  // namespace velk::client
