// The trailers of a failed InsertBatch call: the velk-error-bin body and the
// grpc-status-details-bin status, as the service (or anything between) sends
// them. The first byte is the gRPC code, the next two the length of the
// velk-error-bin body (0xFFFF: no such trailer), then the body, then the
// status details. Classifying never fails, and its flags follow the code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "gandrel/errors/attempt_error.hpp"
#include "gandrel/errors/status_details.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = velk::fuzz::input_text(data, size);
  velk::gandrel::first_error_info(input);
  if (input.size() < 3) return 0;
  velk::gandrel::FailedCall call;
  call.code = static_cast<unsigned char>(input[0]) % 17;
  call.message = "fuzzed";
  const std::size_t body_length =
      static_cast<std::size_t>(static_cast<unsigned char>(input[1])) << 8 | static_cast<unsigned char>(input[2]);
  input.remove_prefix(3);
  if (body_length != 0xFFFF) {
    const std::size_t taken = body_length < input.size() ? body_length : input.size();
    call.velk_error = std::string(input.substr(0, taken));
    input.remove_prefix(taken);
  }
  call.status_details = std::string(input);
  const velk::gandrel::AttemptError classified = velk::gandrel::classify_attempt_failure(call);
  if (classified.refresh_credentials && (call.code != 16 || classified.retryable)) std::abort();
  const bool transport = call.code == 1 || call.code == 2 || call.code == 4 || call.code == 14;
  const bool busy = velk::spec::error_code_str(classified.error) == "VELK_ZORV_429_INGEST_BUSY";
  if (classified.retryable && !transport && !busy) {
    // A busy code given by the trailer but mapped to another error is the one
    // other reason to retry.
    if (!call.velk_error && call.status_details.empty()) std::abort();
  }
  return 0;
}
