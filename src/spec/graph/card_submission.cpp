#include "spec/graph/card_submission.hpp"

#include "spec/graph/graph_error.hpp"

namespace velk::spec {

std::vector<CardSubmission> prepare_graph_submissions(const std::vector<CardSubmission>& submissions) {
  if (submissions.empty()) throw GraphError::empty_submission_set();
  std::vector<CardSubmission> prepared;
  prepared.reserve(submissions.size());
  for (const CardSubmission& submission : submissions) {
    if (!submission.space) throw GraphError::space_required();
    CardSubmission copy = submission;
    if (!std::holds_alternative<VersionBlock>(copy.version)) {
      copy.version = VersionBlock::parse(kPlaceholderVersion);
    }
    prepared.push_back(std::move(copy));
  }
  return prepared;
}

std::optional<CardRef> submission_card_ref(const CardSubmission& submission) {
  const auto* pin = std::get_if<VersionBlock>(&submission.version);
  if (!pin || !submission.space) return std::nullopt;
  return CardRef{submission.kind, submission.name, *pin, submission.space, submission.uid};
}

}  // namespace velk::spec
