#pragma once

// The direct verification call: one Verifier card run on the platform
// against one input, answered by a Judgment.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "client/velk_client.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/verifier/media_ref.hpp"
#include "spec/verifier/verification_result.hpp"

namespace velk::client {

inline constexpr std::string_view kVerificationExecutePath = "/v1/verification/execute";

// A verification waits at least this long for its reply.
inline constexpr std::chrono::milliseconds kMinVerificationTimeout{70'000};

// One cell of a drift sample column: null, a number or a text.
using SampleCell = std::variant<std::monostate, double, std::string>;

// Feature columns of drift samples, in the order the caller built them;
// written in ascending byte order of the column names.
struct DriftSamplesInput {
  std::vector<std::pair<std::string, std::vector<SampleCell>>> columns;
};

// The context of a task or eval-record verification; `context` is a JSON
// object whose members are written in their insertion order.
struct ContextInput {
  Json context = Json::object();
  std::optional<std::vector<spec::MediaRef>> media;
};

struct TaskContextInput : ContextInput {};
struct EvalRecordInput : ContextInput {};

using VerificationInput = std::variant<DriftSamplesInput, TaskContextInput, EvalRecordInput>;

struct VerificationRequest {
  std::string verifier_card_uid;
  std::string card_uid;
  VerificationInput input;
  std::optional<std::string> run_id;
};

// The verification reply; every member is required but `counts`. The
// execution id is read from any standard UUID text form and held in
// lower-case hyphenated form.
struct Judgment {
  std::string execution_id;
  spec::CardRef verifier;
  spec::CardRef subject;
  spec::VerificationKind kind = spec::VerificationKind::Unknown;
  spec::VerificationVerdict verdict = spec::VerificationVerdict::Inconclusive;
  std::string summary;
  std::optional<spec::VerifierCounts> counts;
  spec::VerificationExecutionDetail detail;
};

const record::RecordSpec& describe(record::Tag<Judgment>);

// The request as compact JSON: verifier_card_uid, card_uid, input ("kind"
// first), run_id when given. A number that is not finite is written as null.
// Throws VelkError Internal "request serialization failed: ..." with empty
// details when the context cannot be written.
std::string write_verification_request(const VerificationRequest& request);

// The time-out of a verification call: the client's own when it is longer
// than kMinVerificationTimeout, else that minimum.
std::chrono::milliseconds verification_timeout(std::chrono::milliseconds client_timeout);

// POSTs (or sends with `method`) the request to `path` on the client's
// origin with a new request id, each attempt bounded by `timeout`, and the
// caller's headers after the platform's own, and reads the reply as a
// Judgment. Fails as send_json_request does, and as
// write_verification_request before anything is sent.
runtime::Task<Judgment> send_verification_request(std::string_view method, const VelkClient& client,
                                                  std::string_view path, std::chrono::milliseconds timeout,
                                                  std::vector<std::pair<std::string, std::string>> headers,
                                                  VerificationRequest request);

}  // namespace velk::client
