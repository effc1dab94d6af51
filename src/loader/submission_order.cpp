#include "loader/submission_order.hpp"

#include <optional>
#include <utility>

#include "spec/graph/card_graph_builder.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/graph/card_submission.hpp"
#include "spec/graph/service_composition.hpp"
#include "spec/graph/spec_walk.hpp"
#include "spec/graph/topological_order.hpp"

namespace velk::loader {
namespace {

spec::SubmissionVersion graph_version(const std::optional<cards::VersionPin>& version) {
  if (!version) return std::monostate{};
  if (version->kind == spec::RegisterVersion::Kind::Pin) return spec::VersionBlock::parse(version->text);
  return spec::PartialVersion{version->text};
}

spec::CardSubmission graph_submission(const CardSubmission& submission) {
  const cards::Metadata& metadata = submission.metadata;
  return {submission.kind, metadata.name, graph_version(metadata.version), metadata.space, metadata.uid,
          submission.spec};
}

// The position of the first node with the identity, the uid aside.
std::optional<std::size_t> node_position(const std::vector<spec::CardRef>& nodes, const spec::CardRef& identity) {
  const spec::CardKey key = spec::card_key(identity);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (spec::card_key(nodes[i]) == key) return i;
  }
  return std::nullopt;
}

// The card a graph failure is about, if it names one.
const spec::CardRef* failure_subject(const spec::GraphError& error) {
  switch (error.kind()) {
    case spec::GraphError::Kind::UnboundVerifierPeer: return &error.cards().at(1);
    case spec::GraphError::Kind::PeerOnlyComponent: return &error.cards().at(0);
    case spec::GraphError::Kind::DependencyCycle: return error.cards().empty() ? nullptr : &error.cards().front();
    default: return nullptr;
  }
}

std::vector<std::size_t> positions_of(const std::vector<spec::CardRef>& order, const std::vector<spec::CardRef>& nodes) {
  std::vector<std::size_t> positions;
  positions.reserve(order.size());
  for (const spec::CardRef& identity : order) {
    const std::optional<std::size_t> position = node_position(nodes, identity);
    if (!position) {
      throw LoaderFailure(diagnostic_from_error(
          spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope,
                          "Shared graph returned an unknown card: " + identity.name.text()),
          kLoaderPath));
    }
    positions.push_back(*position);
  }
  return positions;
}

}  // namespace

LoaderDiagnostic graph_error_diagnostic(const spec::GraphError& error, const std::vector<LoadedCard>& cards,
                                        const std::vector<spec::CardRef>* nodes) {
  std::filesystem::path path = kLoaderPath;
  const spec::CardRef* subject = failure_subject(error);
  if (subject != nullptr && nodes != nullptr) {
    if (const auto position = node_position(*nodes, *subject)) path = cards.at(*position).source_path;
  }
  return diagnostic_from_error(spec::graph_error_to_velk_error(error), std::move(path));
}

std::vector<std::size_t> order_submissions(const std::vector<CardSubmission>& submissions,
                                           const std::vector<LoadedCard>& cards) {
  std::vector<spec::CardSubmission> prepared;
  spec::CardGraph graph;
  try {
    std::vector<spec::CardSubmission> listed;
    listed.reserve(submissions.size());
    for (const CardSubmission& submission : submissions) listed.push_back(graph_submission(submission));
    prepared = spec::prepare_graph_submissions(listed);
    graph = spec::collect_card_graph(prepared, spec::decode_and_list_spec_refs);
  } catch (const spec::GraphError& error) {
    throw LoaderFailure(graph_error_diagnostic(error, cards, nullptr));
  }
  const std::vector<spec::CardRef> nodes = graph.nodes;
  try {
    spec::CardGraph ordered = spec::order_topologically(graph.nodes, graph.edges);
    const spec::CardRef root = spec::select_root(ordered);
    spec::check_service_composition(prepared, root);
    return positions_of(spec::place_root_last(std::move(ordered)).nodes, nodes);
  } catch (const spec::GraphError& error) {
    throw LoaderFailure(graph_error_diagnostic(error, cards, &nodes));
  }
}

}  // namespace velk::loader
