#pragma once

// The input of a direct verification, from the caller's JSON text to the
// request's input: the integer guard over the raw rows, the shape a
// Verifier's kind takes, drift rows turned into columns, and the size
// limits of the request.

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/value/json.hpp"
#include "client/platform_call/verification_call.hpp"
#include "spec/verifier/media_ref.hpp"
#include "spec/verifier/verifier_spec.hpp"

namespace velk::gandrel::observe {

inline constexpr std::size_t kMaxContextBytes = 262'144;
inline constexpr std::size_t kMaxDriftColumns = 64;
inline constexpr std::size_t kMaxDriftColumnValues = 100'000;

// The media argument's JSON array text as descriptors; a failure is
// VELK_SPEC_400_VALIDATION "media is invalid: <reader error with its
// position>" {field: "media", reason: the reader's error}.
std::vector<spec::MediaRef> read_verification_media(std::string_view text);

// When the text is one JSON array (whitespace around it allowed), each
// element's raw text in turn through check_feature_integer_literals; any
// other text passes unchecked.
void check_row_integer_literals(std::string_view text);

// The request input the Verifier's kind takes from the parsed value, all
// VELK_SDK_400_INVALID_OBSERVATION: eval and task need an object ("an Eval
// Verifier judges one context object", "a task Verifier judges one context
// object" {received}) and become eval_record and task_context with the
// media (left out when empty); drift takes no media ("a Drift Verifier takes
// no media" {media: the count}), then a non-empty array ("a Drift Verifier
// judges a sequence of feature rows" {received}, "a Drift Verifier needs at
// least one feature row") of feature rows that become drift_samples
// columns, missing features as null cells, the feature map's own
// refusals passing on.
client::VerificationInput verification_input(const spec::VerifierImplementation& implementation, const Json& input,
                                             const std::vector<spec::MediaRef>& media);

// VELK_VERIFICATION_413_INPUT_TOO_LARGE {} for a context whose compact JSON
// is longer than kMaxContextBytes ("eval_record.context may be at most
// 262144 bytes", likewise task_context), more than kMaxDriftColumns columns
// ("drift_samples may carry at most 64 columns") or a column, in name order,
// of more than kMaxDriftColumnValues cells ("a drift_samples column may
// carry at most 100000 values").
void check_verification_limits(const client::VerificationInput& input);

}  // namespace velk::gandrel::observe
