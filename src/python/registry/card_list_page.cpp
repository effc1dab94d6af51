#include "python/registry/card_list_page.hpp"

#include <utility>

namespace velk::python {

spec::CardRef card_summary_ref(const client::CardSummary& summary) {
  return spec::CardRef{
      .kind = summary.kind,
      .name = spec::CardName::parse(summary.name),
      .version = spec::VersionBlock::parse(summary.version),
      .space = spec::SpaceName::parse(summary.space),
      .uid = spec::CardUid::parse(summary.card_uid),
  };
}

CardListPage card_list_page(client::ListCardsResponse reply) {
  CardListPage page;
  page.refs.reserve(reply.items.size());
  for (const client::CardSummary& summary : reply.items) page.refs.push_back(card_summary_ref(summary));
  page.items = std::move(reply.items);
  page.next_cursor = std::move(reply.next_cursor);
  return page;
}

}  // namespace velk::python
