// The Gemini and Vertex reply views of velk.prompt. Plain fields come from the
// records' declarations; candidates, ratings, usage and the finish reason
// texts are here.
#include "python/submodules/google_response_views.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/text/debug.hpp"
#include "python/binding/panic.hpp"
#include "python/records/record_class.hpp"
#include "python/submodules/view_support.hpp"

namespace velk::python {
namespace {

using GrKind = GoogleReplyKind;
template <GrKind K>
using GrView = GoogleReplyPart<K>;

template <GrKind K>
const drune::GoogleGenerateContentResponse& google_reply(const GrView<K>& view) {
  const auto* reply = std::get_if<drune::GoogleGenerateContentResponse>(view.response.get());
  if (reply == nullptr) throw Panic("internal error: entered unreachable code");
  return *reply;
}
template <GrKind K>
const drune::GoogleCandidate& google_reply_candidate(const GrView<K>& view) {
  return google_reply(view).candidates.at(view.candidate);
}
const drune::GoogleSafetyRating& google_reply_rating(const GrView<GrKind::SafetyRating>& view) {
  return google_reply_candidate(view).safety_ratings.at(view.rating);
}
const drune::GoogleUsageMetadata& google_reply_usage(const GrView<GrKind::UsageMetadata>& view) {
  const auto& usage = google_reply(view).usage_metadata;
  if (!usage) throw Panic("guarded");
  return *usage;
}

Ref google_reply_candidates(const GrView<GrKind::Response>& view) {
  return view_list(google_reply(view).candidates.size(), [&](std::size_t i) {
    return new_instance(GrView<GrKind::Candidate>{view.response, i});
  });
}
Ref google_reply_usage_view(const GrView<GrKind::Response>& view) {
  return optional_view(google_reply(view).usage_metadata,
                       [&] { return new_instance(GrView<GrKind::UsageMetadata>{view.response}); });
}

// The finish reasons in declaration order, as Python shows them.
constexpr const char* kGoogleFinishReasonTexts[] = {"stop",       "max_tokens",
                                                    "safety",     "recitation",
                                                    "language",   "other",
                                                    "blocklist",  "prohibited_content",
                                                    "spii",       "malformed_function_call",
                                                    "unspecified"};

std::optional<std::string> google_reply_finish_reason(const GrView<GrKind::Candidate>& view) {
  const auto& reason = google_reply_candidate(view).finish_reason;
  if (!reason) return std::nullopt;
  return kGoogleFinishReasonTexts[static_cast<std::size_t>(*reason)];
}
Ref google_reply_ratings(const GrView<GrKind::Candidate>& view) {
  return view_list(google_reply_candidate(view).safety_ratings.size(), [&](std::size_t i) {
    return new_instance(GrView<GrKind::SafetyRating>{view.response, view.candidate, i});
  });
}
std::string google_reply_candidate_repr(const GrView<GrKind::Candidate>& view) {
  const auto reason = google_reply_finish_reason(view);
  return "GoogleCandidate(finish_reason=" + (reason ? "Some(" + text::debug_quoted(*reason) + ")" : "None") + ")";
}

template <class T>
std::string google_reply_bare_repr(const T&) {
  return class_spec<T>().name;
}

template <class T>
ClassBuilder<T> google_reply_class(std::string name, std::string doc = {}) {
  return std::move(ClassBuilder<T>(std::move(name), "velk.prompt", std::move(doc)).not_subclassable());
}

}  // namespace

template <>
const ClassSpec& class_spec<GrView<GrKind::Response>>() {
  static const ClassSpec spec =
      google_reply_class<GrView<GrKind::Response>>("GeminiResponse",
                                                   "Read-only view of a Gemini `GenerateContent` response.")
          .getter<&google_reply_candidates, "list[velk.prompt.GoogleCandidate]">("candidates", "The `candidates` list.")
          .getter<&google_reply_usage_view, "velk.prompt.GoogleUsageMetadata | None">(
              "usage_metadata", "The `usageMetadata` token counts, or `None` when omitted.")
          .record_properties<&google_reply<GrKind::Response>>(
              {.leave_out = {"candidates", "usage_metadata", "prompt_feedback", "response_id", "create_time"}})
          .repr<&google_reply_bare_repr<GrView<GrKind::Response>>>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GrView<GrKind::Candidate>>() {
  static const ClassSpec spec =
      google_reply_class<GrView<GrKind::Candidate>>("GoogleCandidate")
          .getter<&google_reply_finish_reason>(
              "finish_reason",
              "The `finishReason`, lowercased.\n\nOne of `\"stop\"`, `\"max_tokens\"`, `\"safety\"`, `\"recitation\"`, "
              "`\"language\"`, `\"other\"`,\n`\"blocklist\"`, `\"prohibited_content\"`, `\"spii\"`, "
              "`\"malformed_function_call\"`, or\n`\"unspecified\"`.")
          .record_properties<&google_reply_candidate<GrKind::Candidate>>(
              {.leave_out = {"content", "finish_reason", "safety_ratings", "citation_metadata", "grounding_metadata"}})
          .property_doc("index", "The candidate `index`.")
          .getter<&google_reply_ratings, "list[velk.prompt.GoogleSafetyRating]">("safety_ratings")
          .repr<&google_reply_candidate_repr>()
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GrView<GrKind::SafetyRating>>() {
  static const ClassSpec spec = google_reply_class<GrView<GrKind::SafetyRating>>("GoogleSafetyRating")
                                    .record_properties<&google_reply_rating>()
                                    .repr<&google_reply_bare_repr<GrView<GrKind::SafetyRating>>>()
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<GrView<GrKind::UsageMetadata>>() {
  static const ClassSpec spec =
      google_reply_class<GrView<GrKind::UsageMetadata>>("GoogleUsageMetadata",
                                                        "The `usageMetadata` of a Gemini or Vertex response.")
          .record_properties<&google_reply_usage>()
          .property_doc("prompt_token_count", "The `promptTokenCount`.")
          .property_doc("candidates_token_count", "The `candidatesTokenCount` across all candidates.")
          .property_doc("total_token_count", "The `totalTokenCount`.")
          .repr<&google_reply_bare_repr<GrView<GrKind::UsageMetadata>>>()
          .build();
  return spec;
}

void add_google_response_classes(PyObject* module) {
  add_class<GrView<GrKind::Response>>(module);
  add_class<GrView<GrKind::Candidate>>(module);
  add_class<GrView<GrKind::UsageMetadata>>(module);
  add_class<GrView<GrKind::SafetyRating>>(module);
}

}  // namespace velk::python
