// The one symbol the Python module's gRPC library exports, which the module
// looks up once it has opened the file (opened_grpc_library.cpp).

#include "client/grpc/loading/grpc_library_entry.hpp"

#include <type_traits>

#include "client/grpc/library/grpc_library_calls.hpp"

extern "C" __attribute__((visibility("default"))) const velk::client::GrpcLibrary* velk_grpc_library() {
  return &velk::client::grpc_library_calls();
}

static_assert(std::is_same_v<decltype(&velk_grpc_library), velk::client::GrpcLibraryEntry>);
