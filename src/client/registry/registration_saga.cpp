#include "client/registry/registration_saga.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "base/id/uuid.hpp"
#include "base/runtime/run_capped.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/platform_call/platform_request.hpp"
#include "client/registry/registry_error.hpp"
#include "client/registry/upload_executors.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {
namespace {

using spec::VelkError;
using spec::VelkErrorKind;

// No upload of a registration is cut short by a clock of the run's own.
constexpr auto kNoUploadDeadline = std::chrono::hours(24 * 365);

VelkError saga_failure(VelkErrorKind kind, std::string message, Json details = Json::object()) {
  return VelkError(kind, std::move(message), std::move(details));
}

Json relative_path_details(const std::string& relative_path) {
  Json details = Json::object();
  details["relative_path"] = relative_path;
  return details;
}

// POST of a JSON body with the run's key; the reply read as a registration
// reply.
runtime::Task<CreateCardResponse> send_registration_call(const VelkClient& client, std::string path, std::string body,
                                                         const std::string& idempotency_key) {
  PlatformRequest request = json_call_request("POST", client, path, std::move(body));
  request.idempotency_key = idempotency_key;
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(request));
  co_return read_json_reply_record<CreateCardResponse>(response);
}

bool all_active(const std::vector<CardRegistrationOutcome>& outcomes) {
  return std::all_of(outcomes.begin(), outcomes.end(),
                     [](const CardRegistrationOutcome& outcome) { return outcome.status == CardStatus::Active; });
}

std::vector<const CardUploadEntry*> upload_work_list(const CreateCardResponse& reply) {
  std::vector<const CardUploadEntry*> work;
  for (const CardUploadPlan& plan : reply.upload_plans) {
    for (const CardUploadEntry& entry : plan.entries) work.push_back(&entry);
  }
  return work;
}

void check_planned_set(const std::vector<const CardUploadEntry*>& work,
                       const std::map<std::string, std::filesystem::path>& sources) {
  std::set<std::string> planned;
  for (const CardUploadEntry* entry : work) planned.insert(entry->relative_path);
  for (const auto& [relative_path, file] : sources) {
    if (!planned.contains(relative_path)) {
      throw saga_failure(VelkErrorKind::RegistryUploadInterrupted,
                         "the server did not return an upload plan for a declared artifact",
                         relative_path_details(relative_path));
    }
  }
  for (const std::string& relative_path : planned) {
    if (!sources.contains(relative_path)) {
      throw saga_failure(VelkErrorKind::RegistryUploadInterrupted,
                         "the server returned an upload plan for an unknown artifact",
                         relative_path_details(relative_path));
    }
  }
}

// How one upload ended: its failure and when it finished among the others.
struct UploadEnd {
  std::exception_ptr failure;
  std::uint64_t finished_as = 0;
};

runtime::Task<std::monostate> upload_one(const VelkClient& client, const CardUploadEntry& entry,
                                         const std::map<std::string, std::filesystem::path>& sources,
                                         const std::string& idempotency_key, std::atomic<std::uint64_t>& finished,
                                         UploadEnd& end) {
  try {
    const auto source = sources.find(entry.relative_path);
    if (source == sources.end()) {
      throw saga_failure(VelkErrorKind::Internal, "validated artifact source disappeared");
    }
    const UploadEventCallback no_events;
    co_await upload_entry(client, entry, source->second, idempotency_key, no_events);
  } catch (...) {
    end.failure = std::current_exception();
  }
  end.finished_as = finished.fetch_add(1);
  co_return std::monostate{};
}

// Runs every upload to its end, at most kMaxConcurrentUploads at once, then
// throws the failure of the failed upload that finished first.
runtime::Task<void> upload_all(const VelkClient& client, const std::vector<const CardUploadEntry*>& work,
                               const std::map<std::string, std::filesystem::path>& sources,
                               const std::string& idempotency_key) {
  std::atomic<std::uint64_t> finished{0};
  std::vector<UploadEnd> ends(work.size());
  std::vector<runtime::Task<std::monostate>> uploads;
  uploads.reserve(work.size());
  for (std::size_t i = 0; i < work.size(); ++i) {
    uploads.push_back(upload_one(client, *work[i], sources, idempotency_key, finished, ends[i]));
  }
  co_await runtime::run_capped(std::move(uploads), kMaxConcurrentUploads, kNoUploadDeadline);
  const UploadEnd* first = nullptr;
  for (const UploadEnd& end : ends) {
    if (end.failure && (first == nullptr || end.finished_as < first->finished_as)) first = &end;
  }
  if (first != nullptr) std::rethrow_exception(first->failure);
}

std::vector<std::string> completion_list(const CreateCardResponse& reply) {
  std::vector<std::string> uids;
  for (const CardUploadPlan& plan : reply.upload_plans) {
    if (!plan.card_ref.uid) {
      throw saga_failure(VelkErrorKind::RegistryInvalidCardSpec, "server upload plan card reference has no Card UID");
    }
    const std::string& uid = plan.card_ref.uid->text();
    if (std::find(uids.begin(), uids.end(), uid) == uids.end()) uids.push_back(uid);
  }
  return uids;
}

bool same_card(const spec::CardRef& left, const spec::CardRef& right) {
  return left.kind == right.kind && left.space == right.space && left.name == right.name &&
         left.version == right.version;
}

// Replaces the run's outcome of the completed card by its completion's.
void apply_completion(const std::string& uid, const CreateCardResponse& reply, std::size_t registered,
                      std::vector<CardRegistrationOutcome>& outcomes) {
  const std::size_t matching =
      std::count_if(reply.outcomes.begin(), reply.outcomes.end(), [&](const CardRegistrationOutcome& outcome) {
        return outcome.card_ref.uid && outcome.card_ref.uid->text() == uid;
      });
  if (reply.outcomes.size() != 1 || matching != 1) {
    Json details = Json::object();
    details["card_uid"] = uid;
    details["outcome_count"] = reply.outcomes.size();
    details["matching_count"] = matching;
    details["registered_outcomes"] = registered;
    throw saga_failure(VelkErrorKind::RegistryArtifactVerifyFailed,
                       "card completion response identity did not match the requested Card", std::move(details));
  }
  const CardRegistrationOutcome& completed = reply.outcomes.front();
  const auto replaced = std::find_if(outcomes.begin(), outcomes.end(), [&](const CardRegistrationOutcome& outcome) {
    return same_card(outcome.card_ref, completed.card_ref);
  });
  if (replaced == outcomes.end()) {
    Json details = Json::object();
    details["card_ref"] = spec::card_ref_to_json_value(completed.card_ref);
    throw saga_failure(VelkErrorKind::RegistryArtifactVerifyFailed,
                       "card completion response returned an unrelated outcome", std::move(details));
  }
  *replaced = completed;
}

void check_all_active(const std::vector<CardRegistrationOutcome>& outcomes) {
  for (const CardRegistrationOutcome& outcome : outcomes) {
    if (outcome.status == CardStatus::Active) continue;
    Json details = Json::object();
    details["card_uid"] = outcome.card_ref.uid ? Json(outcome.card_ref.uid->text()) : Json(nullptr);
    details["status"] = std::string(card_status_name(outcome.status));
    throw saga_failure(VelkErrorKind::RegistryArtifactVerifyFailed, "registration did not reach Active state",
                       std::move(details));
  }
}

runtime::Task<RegistrationResult> run_steps(const VelkClient& client, const RegistrationRequest& request) {
  const PreparedSubmission prepared = co_await build_submission(request);
  const std::string idempotency_key = "card-registration-" + id::Uuid::new_v7().hyphenated();
  std::string body = write_registration_request_body(prepared.submissions);
  const CreateCardResponse reply =
      co_await send_registration_call(client, "/v1/cards", std::move(body), idempotency_key);
  const std::vector<const CardUploadEntry*> work = upload_work_list(reply);
  const bool uploads_skipped = work.empty() && !reply.outcomes.empty() && all_active(reply.outcomes);
  if (!uploads_skipped) {
    check_planned_set(work, prepared.artifact_sources);
    co_await upload_all(client, work, prepared.artifact_sources, idempotency_key);
  }
  RegistrationResult result{reply.root, reply.outcomes};
  for (const std::string& uid : completion_list(reply)) {
    std::string path = "/v1/cards/" + uid + "/complete";
    std::string null_body = "null";
    const CreateCardResponse completed =
        co_await send_registration_call(client, std::move(path), std::move(null_body), idempotency_key);
    apply_completion(uid, completed, reply.outcomes.size(), result.outcomes);
  }
  check_all_active(result.outcomes);
  co_return result;
}

}  // namespace

runtime::Task<RegistrationResult> run_registration_saga(const VelkClient& client, const RegistrationRequest& request) {
  try {
    co_return co_await run_steps(client, request);
  } catch (const VelkError& failure) {
    throw RegistryError(failure);
  }
}

}  // namespace velk::client
