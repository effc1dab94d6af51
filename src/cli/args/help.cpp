#include "cli/args/help.hpp"

#include <algorithm>
#include <cstdlib>

#include "cli/args/parser.hpp"

namespace velk::cli::args {
namespace {

constexpr std::string_view kHelpSubcommandText = "Print this message or the help of the given subcommand(s)";

// One line of a help section: the left column and the text beside it, with
// lines of its own below (already indented by the caller's column).
struct HelpRow {
  std::string left;
  std::string text;
  std::vector<std::string> below;
};

struct HelpSection {
  std::string_view title;
  std::vector<HelpRow> rows;
};

std::string joined_names(std::span<const PossibleValue> choices) {
  std::string names;
  for (const PossibleValue& choice : choices) names += (names.empty() ? "" : ", ") + std::string(choice.name);
  return names;
}

HelpRow argument_row(const ArgSpec& arg, bool long_form) {
  HelpRow row;
  row.left = arg.positional ? "  " + display_name(arg) : "      " + display_name(arg);
  row.text = std::string(arg.help);
  if (!arg.env.empty()) {
    const char* value = std::getenv(std::string(arg.env).c_str());
    row.text += " [env: " + std::string(arg.env) + "=" + (value == nullptr ? "" : value) + "]";
  }
  if (!arg.default_value.empty() && arg.kind != ValueKind::Flag) {
    row.text += " [default: " + std::string(arg.default_value) + "]";
  }
  const bool values_have_help = std::any_of(arg.choices.begin(), arg.choices.end(),
                                            [](const PossibleValue& choice) { return !choice.help.empty(); });
  if (long_form && values_have_help) {
    row.below.emplace_back("Possible values:");
    for (const PossibleValue& choice : arg.choices) {
      row.below.push_back("- " + std::string(choice.name) + ": " + std::string(choice.help));
    }
  } else if (!arg.choices.empty()) {
    row.text += " [possible values: " + joined_names(arg.choices) + "]";
  }
  return row;
}

std::vector<HelpSection> help_sections(const CommandSpec& command, bool long_form) {
  HelpSection commands{"Commands", {}};
  for (const CommandSpec& sub : command.subcommands)
    commands.rows.push_back({"  " + std::string(sub.name), std::string(sub.about), {}});
  if (!command.subcommands.empty()) commands.rows.push_back({"  help", std::string(kHelpSubcommandText), {}});
  HelpSection arguments{"Arguments", {}};
  HelpSection options{"Options", {}};
  for (const ArgSpec* arg : command_line_args(command)) {
    (arg->positional ? arguments : options).rows.push_back(argument_row(*arg, long_form));
  }
  options.rows.push_back({"  -h, --help", "Print help", {}});
  if (has_version_flag(command)) options.rows.push_back({"  -V, --version", "Print version", {}});
  return {std::move(commands), std::move(arguments), std::move(options)};
}

}  // namespace

std::string render_help(const CommandSpec& root, std::string_view program, const std::vector<std::string>& command_path,
                        bool long_form) {
  const CommandSpec& command = find_command(root, command_path);
  std::string out(long_form && !command.long_about.empty() ? command.long_about : command.about);
  out += "\n\nUsage: " + render_usage(root, program, command_path) + "\n";
  const std::vector<HelpSection> sections = help_sections(command, long_form);
  std::size_t width = 0;
  for (const HelpSection& section : sections) {
    for (const HelpRow& row : section.rows) width = std::max(width, row.left.size());
  }
  const std::string indent(width + 2, ' ');
  for (const HelpSection& section : sections) {
    if (section.rows.empty()) continue;
    out += "\n" + std::string(section.title) + ":\n";
    for (const HelpRow& row : section.rows) {
      out += row.left + std::string(width + 2 - row.left.size(), ' ') + row.text + "\n";
      for (const std::string& line : row.below) out += indent + line + "\n";
    }
  }
  return out;
}

std::string render_usage(const CommandSpec& root, std::string_view program,
                         const std::vector<std::string>& command_path) {
  const CommandSpec& command = find_command(root, command_path);
  std::string usage(program);
  for (const std::string& name : command_path) usage += " " + name;
  const std::vector<const ArgSpec*> args = command_line_args(command);
  if (std::any_of(args.begin(), args.end(), [](const ArgSpec* arg) { return !arg->positional && !arg->required; })) {
    usage += " [OPTIONS]";
  }
  for (const ArgSpec* arg : args) {
    if (!arg->positional && arg->required) usage += " " + display_name(*arg);
  }
  for (const ArgGroup& group : command.groups) {
    if (!group.required) continue;
    std::string names;
    for (std::string_view id : group.members) {
      for (const ArgSpec* arg : args) {
        if (arg->id == id) names += (names.empty() ? "" : "|") + display_name(*arg);
      }
    }
    usage += " <" + names + ">";
  }
  for (const ArgSpec* arg : args) {
    if (!arg->positional) continue;
    const std::string name = value_name(*arg) + (arg->repeated ? "..." : "");
    usage += arg->required ? " <" + name + ">" : " [" + name + "]";
  }
  if (!command.subcommands.empty()) usage += " <COMMAND>";
  return usage;
}

std::string render_version(std::string_view program, std::string_view version,
                           const std::vector<std::string>& command_path) {
  std::string out(program);
  for (const std::string& name : command_path) out += "-" + name;
  return out + " " + std::string(version) + "\n";
}

std::string render_parse_failure(const CommandSpec& root, std::string_view program, const ArgParseError& error,
                                 const TextStyle& style) {
  if (error.kind() == ArgParseError::Kind::HelpOnMissing) {
    return render_help(root, program, error.command_path(), false);
  }
  return style.paint("error:", Colour::Red) + " " + error.message() +
         "\n\nUsage: " + render_usage(root, program, error.command_path()) +
         "\n\nFor more information, try '--help'.\n";
}

}  // namespace velk::cli::args
