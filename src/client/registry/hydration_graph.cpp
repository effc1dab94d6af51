#include "client/registry/hydration_graph.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <variant>

#include "client/registry/bundle_alias.hpp"
#include "client/registry/hydration_card_error.hpp"

namespace velk::client {
namespace {

enum class VisitState { Visiting, Finished };

struct Enter {
  spec::CardRef ref;
  std::string alias;
};
struct Exit {
  std::string key;
};
using StackItem = std::variant<Enter, Exit>;

// The reply's identity against the reference the walk asked for.
void check_related_identity(const spec::CardRef& requested, const spec::CardRef& resolved) {
  const bool same = requested.kind == resolved.kind && requested.name == resolved.name &&
                    requested.version.text() == resolved.version.text() && requested.space == resolved.space;
  if (same && !requested.uid && !resolved.uid) {
    throw hydration_card_error("hydration requires UID-bearing relationship references", requested);
  }
  if (!same || requested.uid != resolved.uid) {
    throw hydration_card_error("related Card response did not match its exact reference", requested);
  }
}

// The walk's state: what is entered, what is known, what is reached.
class GraphWalk {
 public:
  explicit GraphWalk(const VelkClient& client) : client_(client) {}

  runtime::Task<HydrationGraph> run(const spec::CardSelector& requested_root) {
    spec::CardSelector root_selector = requested_root;
    if (const auto* named = std::get_if<spec::CardSelectorByName>(&root_selector); named && !named->version) {
      const GetCardResponse latest = co_await get_card(client_, root_selector);
      root_selector = spec::CardSelectorExact{resolved_ref_from_reply(latest)};
    }
    GetCardResponse root_reply = co_await get_card(client_, root_selector);
    const spec::CardRef root = resolved_ref_from_reply(root_reply);
    root_reply_cache_.emplace(spec::fmt_card_ref(root), std::move(root_reply));

    stack_.push_back(Enter{root, std::string(kRootBundleAlias)});
    while (!stack_.empty()) {
      StackItem item = std::move(stack_.back());
      stack_.pop_back();
      if (auto* exit = std::get_if<Exit>(&item)) {
        visits_[exit->key] = VisitState::Finished;
        continue;
      }
      const Enter entered = std::get<Enter>(std::move(item));
      co_await enter(entered);
    }

    HydrationGraph graph{root, {}};
    for (auto& [key, node] : nodes_) graph.nodes.push_back(std::move(node));
    co_return graph;
  }

 private:
  runtime::Task<void> enter(const Enter& item) {
    const std::string key = spec::fmt_card_ref(item.ref);
    register_bundle_alias(aliases_, item.alias, key);
    if (const auto visit = visits_.find(key); visit != visits_.end()) {
      if (visit->second == VisitState::Visiting) {
        throw hydration_card_error("card relationship graph contains a cycle", item.ref);
      }
      nodes_.at(key).aliases.insert(item.alias);
      co_return;
    }
    visits_[key] = VisitState::Visiting;

    GetCardResponse reply = co_await reply_for(key, item.ref);
    const spec::CardRef resolved = resolved_ref_from_reply(reply);
    check_related_identity(item.ref, resolved);
    const std::string uid = resolved.uid->text();
    ArtifactInventoryResponse inventory = co_await list_card_artifacts(client_, uid);

    const cards::Relationships& relationships = reply.card.relationships;
    if (!relationships.outbound.empty() && relationships.outbound_refs.empty()) {
      throw hydration_card_error("server returned untyped outbound relationships; graph closure is unsafe", resolved);
    }
    stack_.push_back(Exit{key});
    for (const cards::CardRelationship& relationship : relationships.outbound_refs) follow(relationship);

    HydrationNode node{std::move(reply.card), resolved, {item.alias}, std::move(inventory.artifacts)};
    nodes_.emplace(key, std::move(node));
  }

  // The root's reply was fetched while resolving it; any other card is
  // fetched now.
  runtime::Task<GetCardResponse> reply_for(const std::string& key, const spec::CardRef& ref) {
    if (auto cached = root_reply_cache_.find(key); cached != root_reply_cache_.end()) {
      GetCardResponse reply = std::move(cached->second);
      root_reply_cache_.erase(cached);
      co_return reply;
    }
    const spec::CardSelector selector = spec::CardSelectorExact{ref};
    co_return co_await get_card(client_, selector);
  }

  void follow(const cards::CardRelationship& relationship) {
    const std::string alias = relationship.alias ? *relationship.alias : default_relationship_alias(relationship.ref);
    check_bundle_alias(alias);
    const std::string key = spec::fmt_card_ref(relationship.ref);
    register_bundle_alias(aliases_, alias, key);
    const auto visit = visits_.find(key);
    if (visit == visits_.end()) {
      stack_.push_back(Enter{relationship.ref, alias});
    } else if (visit->second == VisitState::Visiting) {
      throw hydration_card_error("card relationship graph contains a cycle", relationship.ref);
    } else {
      nodes_.at(key).aliases.insert(alias);
    }
  }

  const VelkClient& client_;
  std::vector<StackItem> stack_;
  std::map<std::string, VisitState> visits_;
  std::map<std::string, GetCardResponse> root_reply_cache_;
  BundleAliasRegistry aliases_;
  // Byte-wise by card key, the order of the graph's nodes.
  std::map<std::string, HydrationNode> nodes_;
};

}  // namespace

std::string_view hydration_mode_name(HydrationMode mode) {
  return mode == HydrationMode::Complete ? "complete" : "metadata";
}

runtime::Task<HydrationGraph> walk_hydration_graph(const VelkClient& client, const spec::CardSelector& root) {
  GraphWalk walk(client);
  co_return co_await walk.run(root);
}

}  // namespace velk::client
