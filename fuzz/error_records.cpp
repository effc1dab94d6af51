// The error records that failed calls carry: the model gateway's failure
// envelopes (by status and dialect), the OAuth endpoints' refusals and the
// platform's problem documents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "client/auth/oauth_error_reply.hpp"
#include "client/error/client_error.hpp"
#include "client/error/problem_reply.hpp"
#include "client/gateway_caller/gateway_call_outcome.hpp"
#include "drune/gateway/gateway_dialect.hpp"
#include "drune/providers/provider_error.hpp"
#include "fuzz_input.hpp"
#include "spec/error/velk_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first three bytes choose the reply's status and dialect.
  if (size < 3) return 0;
  const auto status = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const auto dialect = static_cast<velk::drune::GatewayDialect>(data[2] % 5);
  const std::string_view body = velk::fuzz::input_text(data + 3, size - 3);

  try {
    velk::client::gateway_call_outcome(dialect, status, body);
  } catch (const velk::drune::ProviderError&) {
  }
  try {
    velk::client::throw_oauth_refusal(body);
  } catch (const velk::client::ClientError&) {
  } catch (const velk::spec::VelkError&) {
  }
  try {
    velk::client::velk_error_from_problem_json(velk::json::parse_json_text(body));
  } catch (const velk::ReadError&) {
  }
  return 0;
}
