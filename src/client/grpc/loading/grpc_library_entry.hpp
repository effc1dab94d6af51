#pragma once

// The entry of the Python module's gRPC library, by name and type.

#include "client/grpc/grpc_library.hpp"

namespace velk::client {

inline constexpr const char* kGrpcLibraryEntry = "velk_grpc_library";
using GrpcLibraryEntry = const GrpcLibrary* (*)();

}  // namespace velk::client
