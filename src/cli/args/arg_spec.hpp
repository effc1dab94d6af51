#pragma once

// The declarations the command-line parser reads: commands with their
// arguments, groups and subcommands. Every text is a literal of the program
// (string views of static storage).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velk::cli::args {

// How the parser turns an argument's text into its value.
enum class ValueKind : std::uint8_t {
  Flag,        // takes no value: true when given
  Text,        // any UTF-8 text, kept as typed
  Path,        // any non-empty text, held as a file-system path
  Url,         // an absolute URL
  TenantSlug,  // the tenant slug rule
  Uuid,        // one of the four UUID text forms, any version
  UuidV7,      // the same, version 7
  Identifier,  // the identifier rule, at least 3 characters
  I32,
  U32,
  U64,
  CardRef,  // space/kind/name@version[#uid]
  Choice,   // one name of the argument's value list, matched exactly
};

// One member of a value list; help may be empty.
struct PossibleValue {
  std::string_view name;
  std::string_view help;
};

// One argument. The id is the record field that receives the value; the
// long flag is the id in kebab case and the value name the id in upper case
// unless given. Declared with designated initialisers in member order.
struct ArgSpec {
  std::string_view id;
  ValueKind kind = ValueKind::Text;
  std::string_view value_name;
  std::string_view flag;
  bool positional = false;
  bool required = false;
  bool repeated = false;
  // Defined on its command and on every command below it.
  bool global = false;
  // Read when the argument is not on the command line; empty values count as unset.
  std::string_view env;
  // Converted like a given value when the argument has none ("true" or
  // "false" for a flag, which is false otherwise).
  std::string_view default_value;
  std::span<const PossibleValue> choices;
  std::string_view help;
};

// Arguments of which exactly one (`required`, not `multiple`), at most one
// (not `multiple`) or at least one (`required`) must be given.
struct ArgGroup {
  std::string_view name;
  std::vector<std::string_view> members;
  bool required = false;
  bool multiple = true;
};

struct CommandSpec {
  std::string_view name;
  std::string_view about;
  // Shown by --help in place of `about` when set.
  std::string_view long_about;
  std::vector<ArgSpec> args;
  // Global arguments of the commands above, filled when the tree is complete.
  std::vector<ArgSpec> inherited;
  std::vector<ArgGroup> groups;
  std::vector<CommandSpec> subcommands;
  // Without a subcommand the command runs nothing: it shows its help when
  // it got no values at all, and is refused otherwise.
  bool subcommand_required = false;
};

// The long flag without its dashes and the value name.
std::string long_flag(const ArgSpec& arg);
std::string value_name(const ArgSpec& arg);
// How messages and usage lines name an argument: "--server <URL>",
// "--no-browser", "<PATH>".
std::string display_name(const ArgSpec& arg);

// The command's arguments on the command line: its own, then those inherited.
std::vector<const ArgSpec*> command_line_args(const CommandSpec& command);
// Whether the automatic -V/--version flag is on: it is, unless the command
// has a --version option of its own.
bool has_version_flag(const CommandSpec& command);
// Copies each global argument into every command below the one defining it;
// called once the tree is complete.
void propagate_globals(CommandSpec& command);

}  // namespace velk::cli::args
