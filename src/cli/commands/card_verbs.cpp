#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::ArgSpec;
using args::PossibleValue;
using args::RecordArgs;
using args::ValueKind;

constexpr PossibleValue kCardOutputFormats[] = {
    {"text", "Human-readable terminal output"},
    {"json", "Stable JSON output for scripts and agents"},
};

constexpr ArgSpec kCardFormatOption = {
    .id = "format",
    .kind = ValueKind::Choice,
    .default_value = "text",
    .choices = kCardOutputFormats,
    .help = "Output encoding",
};

constexpr ArgSpec card_path_argument(std::string_view help) {
  return {.id = "path", .kind = ValueKind::Path, .positional = true, .required = true, .help = help};
}

constexpr ArgSpec card_text_option(std::string_view id, bool required, std::string_view help) {
  return {.id = id, .required = required, .help = help};
}

const RecordArgs<SelectorArgs>& selector_args() {
  static const auto table =
      RecordArgs<SelectorArgs>()
          .field<&SelectorArgs::kind>(card_text_option("kind", false, "Card kind, such as `Model` or `Prompt`"))
          .field<&SelectorArgs::space>(
              card_text_option("space", false, "Card space for a named selector or an optional UID assertion"))
          .field<&SelectorArgs::name>(
              card_text_option("name", false, "Card name for a named selector or an optional UID assertion"))
          .field<&SelectorArgs::version>(card_text_option("version", false, "Exact Card version"))
          .field<&SelectorArgs::uid>(card_text_option("uid", false, "Exact Card UID"));
  return table;
}

}  // namespace

const RecordArgs<ConnectionArgs>& connection_args() {
  static const auto table = RecordArgs<ConnectionArgs>().field<&ConnectionArgs::server>(
      {.id = "server", .value_name = "URL", .env = kServerUrlEnv, .help = "Velk HTTP server base URL"});
  return table;
}

const RecordArgs<PlanArgs>& plan_args() {
  static const auto table = RecordArgs<PlanArgs>()
                                .field<&PlanArgs::path>(card_path_argument("Card file or directory to load"))
                                .field<&PlanArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<ApplyArgs>& apply_args() {
  static const auto table =
      RecordArgs<ApplyArgs>()
          .field<&ApplyArgs::path>(card_path_argument("Card file or directory to load and register"))
          .embed<&ApplyArgs::connection>(connection_args())
          .field<&ApplyArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<GetArgs>& get_args() {
  static const auto table =
      RecordArgs<GetArgs>()
          .embed<&GetArgs::selector>(selector_args())
          .embed<&GetArgs::connection>(connection_args())
          .field<&GetArgs::output_dir>({.id = "output_dir",
                                        .kind = ValueKind::Path,
                                        .value_name = "DIRECTORY",
                                        .help = "Required destination directory for the hydrated bundle"})
          .field<&GetArgs::metadata_only>(
              {.id = "metadata_only",
               .kind = ValueKind::Flag,
               .help = "Write an inspectable metadata-only bundle without artifact payloads; the result is not "
                       "runnable. Complete artifact downloads are the default"})
          .field<&GetArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<LatestArgs>& latest_args() {
  static const auto table =
      RecordArgs<LatestArgs>()
          .field<&LatestArgs::kind>(card_text_option("kind", true, "Card kind, such as `Model` or `Prompt`"))
          .field<&LatestArgs::space>(card_text_option("space", true, "Card space"))
          .field<&LatestArgs::name>(card_text_option("name", true, "Card name"))
          .embed<&LatestArgs::connection>(connection_args())
          .field<&LatestArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<CardListArgs>& card_list_args() {
  static const auto table =
      RecordArgs<CardListArgs>()
          .field<&CardListArgs::kind>(card_text_option("kind", false, "Optional Card kind filter"))
          .field<&CardListArgs::space>(card_text_option("space", false, "Optional Card space filter"))
          .field<&CardListArgs::name>(card_text_option("name", false, "Optional Card name filter"))
          .field<&CardListArgs::version_range>(
              {.id = "version_range", .value_name = "RANGE", .help = "Optional exact semver range filter"})
          .field<&CardListArgs::status>(card_text_option("status", false, "Optional lifecycle status filter"))
          .field<&CardListArgs::filter>(card_text_option("filter", false, "Optional metadata query filter"))
          .field<&CardListArgs::include_prerelease>(
              {.id = "include_prerelease", .kind = ValueKind::Flag, .help = "Include prerelease versions"})
          .field<&CardListArgs::limit>(
              {.id = "limit", .kind = ValueKind::I32, .value_name = "COUNT", .help = "Maximum number of results"})
          .field<&CardListArgs::cursor>(
              card_text_option("cursor", false, "Opaque continuation cursor from a previous page"))
          .embed<&CardListArgs::connection>(connection_args())
          .field<&CardListArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<LoadArgs>& load_args() {
  static const auto table =
      RecordArgs<LoadArgs>()
          .embed<&LoadArgs::selector>(selector_args())
          .field<&LoadArgs::path>(
              {.id = "path",
               .kind = ValueKind::Path,
               .value_name = "DIRECTORY",
               .help = "Directory for downloaded artifacts. Defaults to a managed temporary directory"})
          .embed<&LoadArgs::connection>(connection_args())
          .field<&LoadArgs::format>(kCardFormatOption);
  return table;
}

const RecordArgs<DeleteArgs>& delete_args() {
  static const auto table = RecordArgs<DeleteArgs>()
                                .embed<&DeleteArgs::selector>(selector_args())
                                .embed<&DeleteArgs::connection>(connection_args())
                                .field<&DeleteArgs::format>(kCardFormatOption);
  return table;
}

}  // namespace velk::cli
