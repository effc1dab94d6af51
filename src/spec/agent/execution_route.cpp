#include "spec/agent/execution_route.hpp"

namespace velk::spec {

ExecutionRoute read_execution_route(const Json& value) { return record::read_from_value<ExecutionRoute>(value); }

}  // namespace velk::spec
