#pragma once

// What a failure stands for at the platform (code, message and details),
// for tables of calls and the VelkError each must give.

#include <ostream>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::testing {

struct VelkErrorOutcome {
  std::string code;
  std::string message;
  Json details;

  friend bool operator==(const VelkErrorOutcome&, const VelkErrorOutcome&) = default;
  friend std::ostream& operator<<(std::ostream& out, const VelkErrorOutcome& outcome) {
    return out << outcome.code << " | " << outcome.message << " | " << outcome.details.dump();
  }
};

inline VelkErrorOutcome velk_error_outcome(const spec::VelkError& error) {
  return {std::string(spec::error_code_str(error)), error.message(), error.details()};
}

// The platform error `call()` fails with (a VelkError, or the one another
// catalogue failure is raised as), or `success` as the code when it returns.
template <typename Call>
VelkErrorOutcome velk_error_outcome_of(Call call, std::string_view success) {
  try {
    call();
    return {std::string(success), "", Json()};
  } catch (const spec::CatalogueFailure& failure) {
    return velk_error_outcome(failure.to_velk_error());
  }
}

}  // namespace velk::testing
