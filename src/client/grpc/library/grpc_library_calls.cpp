#include "client/grpc/library/grpc_library_calls.hpp"

namespace velk::client {

const GrpcLibrary& grpc_library_calls() {
  static const GrpcLibraryCalls calls;
  return calls;
}

}  // namespace velk::client
