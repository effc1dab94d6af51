#include "cli/commands/workload_binding_commands.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/admin/trusted_issuer_calls.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::cli {
namespace {

runtime::Task<std::uint8_t> add_binding(const WorkloadBindingAddArgs& args) {
  client::WorkloadBindingPayload payload;
  try {
    payload.card_ref = spec::parse_card_ref(args.card);
  } catch (const spec::CardRefParseError& refusal) {
    throw cli_invalid_argument("card", args.card, std::string("a card ref: ") + refusal.what());
  }
  try {
    payload.issuer = spec::check_issuer_url(args.issuer);
  } catch (const spec::UrlError& refusal) {
    throw cli_invalid_argument("issuer", args.issuer, std::string("an issuer URL: ") + refusal.what());
  }
  payload.subject = args.subject;
  payload.audience = args.audience;
  const client::VelkClient client = build_cli_client(args.server.text);
  const client::WorkloadBindingView view = co_await client::create_workload_binding(client, payload);
  std::cout << "issuer:  " << view.issuer << "\n"
            << "subject: " << view.subject << "\n";
  if (view.audience) std::cout << "audience:" << *view.audience << "\n";
  std::cout << "card_ref:" << spec::fmt_card_ref(view.card_ref) << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> list_bindings(const WorkloadBindingListArgs& args) {
  const client::VelkClient client = build_cli_client(args.server.text);
  std::optional<std::string_view> issuer;
  if (args.issuer) issuer = *args.issuer;
  std::optional<std::string_view> subject;
  if (args.subject) subject = *args.subject;
  const std::vector<client::WorkloadBindingView> bindings =
      co_await client::list_workload_bindings(client, issuer, subject);
  for (const client::WorkloadBindingView& binding : bindings) {
    std::cout << binding.issuer << " / " << binding.subject << " \u2192 " << spec::fmt_card_ref(binding.card_ref)
              << "\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> remove_binding(const WorkloadBindingRmArgs& args) {
  const client::VelkClient client = build_cli_client(args.server.text);
  co_await client::remove_workload_binding(client, args.issuer, args.subject);
  std::cout << "deleted: " << args.issuer << " / " << args.subject << "\n" << std::flush;
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_workload_binding_command(WorkloadBindingCommand command) {
  switch (static_cast<WorkloadBindingVerb>(command.index())) {
    case WorkloadBindingVerb::Add: co_return co_await add_binding(std::get<0>(command));
    case WorkloadBindingVerb::List: co_return co_await list_bindings(std::get<1>(command));
    case WorkloadBindingVerb::Rm: co_return co_await remove_binding(std::get<2>(command));
  }
  co_return 0;
}

}  // namespace velk::cli
