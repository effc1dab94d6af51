#include "cli/card_value_checks.hpp"

#include <optional>
#include <utility>

#include "base/failure/read_error.hpp"
#include "client/registry/card_list_records.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/filter/filter_parse.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::cli {

namespace {

constexpr std::string_view kIdentifierRuleMessage = "identifier must match [a-z][a-z0-9_-]{2,63}";
constexpr std::string_view kMissing = "<missing>";

std::string check_card_identifier(std::string_view argument, std::string_view what, std::string_view text) {
  if (!spec::is_valid_identifier(text, spec::kIdentifierMinLength)) {
    throw cli_invalid_argument(std::string(argument), std::string(text),
                               std::string(what) + ": " + std::string(kIdentifierRuleMessage));
  }
  return std::string(text);
}

void check_selector_version(std::string_view text) {
  try {
    spec::parse_version_text(text);
  } catch (const spec::VersionError& error) {
    throw cli_invalid_argument("version", std::string(text), error.what());
  }
}

spec::CardSelector selector_by_name(std::optional<spec::CardKind> kind, const SelectorArgs& options,
                                    bool require_exact) {
  if (require_exact && !options.version) throw CliError(CliErrorKind::DeleteSelectorExact, {});
  if (!kind) throw cli_invalid_argument("kind", std::string(kMissing), "required");
  if (!options.space) throw cli_invalid_argument("space", std::string(kMissing), "required for a named selector");
  std::string space = check_selector_space(*options.space);
  if (!options.name) throw cli_invalid_argument("name", std::string(kMissing), "required for a named selector");
  std::string name = check_selector_name(*options.name);
  return spec::CardSelectorByName{*kind, std::move(space), std::move(name), options.version};
}

spec::CardSelector selector_by_uid(std::optional<spec::CardKind> kind, const SelectorArgs& options) {
  if (!kind) throw cli_invalid_argument("kind", std::string(kMissing), "required with --uid");
  try {
    spec::parse_uuid_v7(*options.uid);
  } catch (const spec::IdentifierError& error) {
    throw cli_invalid_argument("uid", *options.uid, "a valid UUIDv7 Card UID: " + std::string(error.what()));
  }
  spec::CardSelectorByUid selector{*kind, *options.uid, std::nullopt, std::nullopt, options.version};
  if (options.space) selector.space = check_selector_space(*options.space);
  if (options.name) selector.name = check_selector_name(*options.name);
  return selector;
}

}  // namespace

spec::CardKind parse_card_kind_argument(std::string_view text) {
  const std::optional<spec::CardKind> kind = spec::card_kind_from_name(text);
  if (!kind) {
    throw cli_invalid_argument("kind", std::string(text), "a known Velk Card kind such as Model, Prompt, or Agent");
  }
  return *kind;
}

spec::CardLifecycleStatus parse_card_status_argument(std::string_view text) {
  try {
    return client::read_card_status_filter(text);
  } catch (const ReadError&) {
    throw cli_invalid_argument("status", std::string(text), "pending, active, deprecated, failed, expired, or deleted");
  }
}

std::string check_selector_space(std::string_view text) {
  return check_card_identifier("space", "a valid Card space", text);
}

std::string check_selector_name(std::string_view text) {
  return check_card_identifier("name", "a valid Card name", text);
}

spec::CardSelector card_selector_from_args(const SelectorArgs& options, bool require_exact) {
  std::optional<spec::CardKind> kind;
  if (options.kind) kind = parse_card_kind_argument(*options.kind);
  if (options.version) check_selector_version(*options.version);
  if (!options.uid) return selector_by_name(kind, options, require_exact);
  return selector_by_uid(kind, options);
}

void check_card_verb_values(const Commands& command) {
  if (const auto* get = std::get_if<GetArgs>(&command)) {
    card_selector_from_args(get->selector, false);
    if (!get->output_dir) {
      throw cli_invalid_argument("output-dir", std::string(kMissing), "required for hydrated get output");
    }
  } else if (const auto* load = std::get_if<LoadArgs>(&command)) {
    card_selector_from_args(load->selector, false);
  } else if (const auto* remove = std::get_if<DeleteArgs>(&command)) {
    card_selector_from_args(remove->selector, true);
  } else if (const auto* latest = std::get_if<LatestArgs>(&command)) {
    parse_card_kind_argument(latest->kind);
    check_selector_space(latest->space);
    check_selector_name(latest->name);
  } else if (const auto* list = std::get_if<CardListArgs>(&command)) {
    if (list->limit && *list->limit < 1) {
      throw cli_invalid_argument("limit", std::to_string(*list->limit), "a positive integer");
    }
    if (list->kind) parse_card_kind_argument(*list->kind);
    if (list->space) check_selector_space(*list->space);
    if (list->name) check_selector_name(*list->name);
    if (list->status) parse_card_status_argument(*list->status);
    if (list->filter) {
      try {
        spec::parse_filter_query(*list->filter);
      } catch (const spec::VelkError& error) {
        throw cli_invalid_argument("filter", *list->filter, error.text());
      }
    }
  }
}

spec::CardRef exact_card_ref_from_reply(const client::GetCardResponse& reply) {
  const cards::Metadata& metadata = reply.card.metadata;
  if (!metadata.version || metadata.version->kind != spec::RegisterVersion::Kind::Pin) {
    throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec,
                          "server response did not contain an exact card version", Json::object());
  }
  if (!metadata.space) {
    throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, "server response did not contain a card space",
                          Json::object());
  }
  spec::CardRef ref;
  ref.kind = reply.card.kind;
  ref.space = metadata.space;
  ref.name = metadata.name;
  ref.version = spec::VersionBlock::parse(metadata.version->text);
  ref.uid = metadata.uid;
  return ref;
}

}  // namespace velk::cli
