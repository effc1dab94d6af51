// grpc_library() of the executables and probes that link the implementation
// in (velk_grpc_linked).

#include "client/grpc/grpc_library.hpp"
#include "client/grpc/library/grpc_library_calls.hpp"

namespace velk::client {

const GrpcLibrary& grpc_library() { return grpc_library_calls(); }

}  // namespace velk::client
