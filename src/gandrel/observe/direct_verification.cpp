#include "gandrel/observe/direct_verification.hpp"

#include <chrono>
#include <string_view>
#include <utility>

#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/verification_input.hpp"
#include "gandrel/observe/verifier_binding.hpp"

namespace velk::gandrel::observe {

runtime::Task<client::Judgment> execute_verification(client::StateRun view, std::string verifier,
                                                     std::string input_text, std::vector<spec::MediaRef> media) {
  check_row_integer_literals(input_text);
  const Json input = parse_observation_json(input_text, "verify input");
  const BoundVerifier bound = find_bound_verifier(*view.state.index, view.card_ref, verifier);
  client::VerificationInput request_input = verification_input(bound.implementation, input, media);
  const client::VelkClient client = client::state_platform_client(view.state);
  check_verification_limits(request_input);

  client::VerificationRequest request{bound.verifier_uid, bound.subject_uid, std::move(request_input), view.run_id};
  const std::string_view method = "POST";
  const std::chrono::milliseconds timeout = client::verification_timeout(client.timeout());
  std::vector<std::pair<std::string, std::string>> no_headers;
  client::Judgment judgment = co_await client::send_verification_request(
      method, client, client::kVerificationExecutePath, timeout, std::move(no_headers), std::move(request));
  co_return judgment;
}

}  // namespace velk::gandrel::observe
