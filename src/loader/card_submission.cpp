#include "loader/card_submission.hpp"

#include <string>
#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "spec/graph/spec_walk.hpp"

namespace velk::loader {
namespace {

LoaderDiagnostic reference_diagnostic(spec::VelkErrorKind kind, std::string message, Json details,
                                      const LoadedCard& card) {
  return diagnostic_from_error(spec::VelkError(kind, std::move(message), std::move(details)), card.source_path);
}

LoaderDiagnostic unwritable_spec(const LoadedCard& card, const std::string& reason) {
  return diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope,
                      "Unable to serialize " + std::string(spec::card_kind_name(card.kind)) + " spec: " + reason),
      card.source_path);
}

}  // namespace

void check_card_references(const LoadedCard& card, LoaderDiagnostics& diagnostics) {
  spec::visit_spec_refs(card.spec, [&](const spec::SpecRefHolder& holder) {
    using Form = spec::SpecRefHolder::Form;
    if (holder.form == Form::Inline) return;
    if (holder.form == Form::Path) {
      Json details = Json::object();
      details["field"] = holder.label;
      diagnostics.push_back(reference_diagnostic(spec::VelkErrorKind::RegistryUnresolvedPathRef,
                                                 "unresolved path reference at " + holder.label, std::move(details),
                                                 card));
    } else if (holder.card.uid) {
      diagnostics.push_back(reference_diagnostic(spec::VelkErrorKind::LoaderInvalidEnvelope,
                                                 "reference at " + holder.label + " must omit server-managed uid",
                                                 Json(), card));
    } else if (!holder.card.space) {
      diagnostics.push_back(reference_diagnostic(spec::VelkErrorKind::LoaderInvalidEnvelope,
                                                 "reference has no resolved space at " + holder.label, Json(), card));
    }
  });
}

CardSubmission to_card_submission(LoadedCard card) {
  CardSubmission submission;
  try {
    std::string text;
    spec::write_card_spec_json(card.spec, text);
    // Held for the whole load: without the room the writer grew into.
    text.shrink_to_fit();
    submission.spec = SpecText(std::move(text));
  } catch (const WriteError& failure) {
    throw LoaderFailure(unwritable_spec(card, failure.what()));
  } catch (const json::ValueTooDeepError& failure) {
    throw LoaderFailure(unwritable_spec(card, failure.what()));
  }
  submission.metadata = std::move(card.metadata);
  submission.api_version = std::move(card.api_version);
  submission.artifacts = std::move(card.artifacts);
  submission.kind = card.kind;
  return submission;
}

}  // namespace velk::loader
