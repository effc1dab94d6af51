#include "loader/submission_order.hpp"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/value/key_hash.hpp"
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

// Whether the Service composition reads a card: a Service's components and
// bindings, an Agent's bindings, whether a Verifier is bound. It reads
// nothing of the other kinds.
bool takes_part_in_composition(spec::CardKind kind) {
  return kind == spec::CardKind::Service || kind == spec::CardKind::Agent || kind == spec::CardKind::Verifier;
}

// The card as the graph sees it. The graph reads the references of every
// card from its typed spec (listed_in_advance); the JSON spec is carried only
// where the Service composition reads it. Every spec has decoded already:
// it was read from the card file, and written from what was read.
spec::CardSubmission graph_submission(const CardSubmission& submission) {
  const cards::Metadata& metadata = submission.metadata;
  Json spec = takes_part_in_composition(submission.kind) ? submission.spec.value() : Json();
  return {submission.kind, metadata.name, graph_version(metadata.version),
          metadata.space,  metadata.uid,  std::move(spec)};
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

// The identity of a card as one text (kind, space, name, version).
std::string identity_text(const spec::CardRef& ref) {
  std::string text(spec::card_kind_name(ref.kind));
  text += '\0';
  if (ref.space) text += ref.space->text();
  text += ref.space ? '\1' : '\0';
  text += ref.name.text();
  text += '\0';
  text += ref.version.text();
  return text;
}

std::vector<std::size_t> positions_of(const std::vector<spec::CardRef>& order,
                                      const std::vector<spec::CardRef>& nodes) {
  std::unordered_map<std::string, std::size_t, json::NameHash, std::equal_to<>> first_position;
  for (std::size_t i = 0; i < nodes.size(); ++i) first_position.emplace(identity_text(nodes[i]), i);
  std::vector<std::size_t> positions;
  positions.reserve(order.size());
  for (const spec::CardRef& identity : order) {
    const auto position = first_position.find(identity_text(identity));
    if (position == first_position.end()) {
      throw LoaderFailure(
          diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope,
                                                "Shared graph returned an unknown card: " + identity.name.text()),
                                kLoaderPath));
    }
    positions.push_back(position->second);
  }
  return positions;
}

// The graph's walker over the cards' own specs: their reference holders,
// listed beforehand (one list per card, in card order), found by the spec
// the graph hands over.
spec::SpecRefWalker listed_in_advance(const std::vector<spec::CardSubmission>& prepared,
                                      std::vector<std::vector<spec::SpecRefHolder>> reference_holders) {
  auto listed = std::make_shared<std::vector<std::vector<spec::SpecRefHolder>>>(std::move(reference_holders));
  auto position = std::make_shared<std::unordered_map<const Json*, std::size_t>>();
  for (std::size_t i = 0; i < prepared.size(); ++i) position->emplace(&prepared[i].spec, i);
  return [listed, position](spec::CardKind kind, const Json& spec) {
    const auto found = position->find(&spec);
    if (found == position->end()) return spec::decode_and_list_spec_refs(kind, spec);
    return std::move((*listed)[found->second]);
  };
}

// The submissions the Service composition is about: Services, Agents and
// Verifiers, in card order.
std::vector<spec::CardSubmission> composition_members(const std::vector<spec::CardSubmission>& prepared) {
  std::vector<spec::CardSubmission> members;
  for (const spec::CardSubmission& submission : prepared) {
    if (takes_part_in_composition(submission.kind)) {
      members.push_back(submission);
    }
  }
  return members;
}

}  // namespace

LoaderDiagnostic graph_error_diagnostic(const spec::GraphError& error, const std::vector<WorkspaceEntry>& cards,
                                        const std::vector<spec::CardRef>* nodes) {
  std::filesystem::path path = kLoaderPath;
  const spec::CardRef* subject = failure_subject(error);
  if (subject != nullptr && nodes != nullptr) {
    if (const auto position = node_position(*nodes, *subject)) path = cards.at(*position).path;
  }
  return diagnostic_from_error(error.to_velk_error(), std::move(path));
}

std::vector<std::size_t> order_submissions(const std::vector<WorkspaceEntry>& cards,
                                           std::vector<std::vector<spec::SpecRefHolder>> reference_holders) {
  // The submissions as the graph reads them live only while the graph is
  // collected: the ordering needs no more than the composition's members.
  std::vector<spec::CardSubmission> composition;
  spec::CardGraph graph;
  try {
    std::vector<spec::CardSubmission> prepared;
    {
      std::vector<spec::CardSubmission> listed;
      listed.reserve(cards.size());
      for (const WorkspaceEntry& card : cards) listed.push_back(graph_submission(card.submission));
      prepared = spec::prepare_graph_submissions(listed);
    }
    graph = spec::collect_card_graph(prepared, listed_in_advance(prepared, std::move(reference_holders)));
    composition = composition_members(prepared);
  } catch (const spec::GraphError& error) {
    throw LoaderFailure(graph_error_diagnostic(error, cards, nullptr));
  }
  try {
    // The root placed last is the one select_root gives: no two nodes share
    // an identity.
    const spec::CardGraph ordered =
        spec::place_root_last(spec::order_topologically(graph.nodes, std::move(graph.edges)));
    spec::check_service_composition(composition, ordered.nodes.back());
    return positions_of(ordered.nodes, graph.nodes);
  } catch (const spec::GraphError& error) {
    throw LoaderFailure(graph_error_diagnostic(error, cards, &graph.nodes));
  }
}

}  // namespace velk::loader
