#include "cli/card_list_command.hpp"

#include <string>
#include <utility>

#include "cli/card_registry_connection.hpp"
#include "cli/card_result_text.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/json_document_output.hpp"
#include "client/registry/registry_reads.hpp"
#include "spec/filter/filter_parse.hpp"

namespace velk::cli {
namespace {

client::ListCardsQuery list_query(CardListArgs& args) {
  client::ListCardsQuery query;
  if (args.kind) query.kind = parse_card_kind_argument(*args.kind);
  if (args.space) query.space = check_selector_space(*args.space);
  if (args.name) query.name = check_selector_name(*args.name);
  if (args.status) query.status = parse_card_status_argument(*args.status);
  if (args.filter) query.filter = spec::parse_filter_query(*args.filter);
  query.version_range = std::move(args.version_range);
  query.include_prerelease = args.include_prerelease;
  query.limit = args.limit;
  query.cursor = std::move(args.cursor);
  return query;
}

}  // namespace

runtime::Task<std::uint8_t> run_card_list(CardListArgs args) {
  const client::ListCardsQuery query = list_query(args);
  const client::Cards cards = co_await connect_card_registry(args.connection);
  const client::ListCardsResponse page = co_await cards.list(query);
  if (args.format == OutputFormat::Json) {
    // Every member is printed, an absent one as null.
    print_json_document(page, record::AbsentMembers::WrittenAsNull);
  } else {
    print_card_list(page);
  }
  co_return 0;
}

}  // namespace velk::cli
