#include "cli/args/arg_spec.hpp"

namespace velk::cli::args {

std::string long_flag(const ArgSpec& arg) {
  if (!arg.flag.empty()) return std::string(arg.flag);
  std::string flag(arg.id);
  for (char& c : flag) {
    if (c == '_') c = '-';
  }
  return flag;
}

std::string value_name(const ArgSpec& arg) {
  if (!arg.value_name.empty()) return std::string(arg.value_name);
  std::string name(arg.id);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string display_name(const ArgSpec& arg) {
  if (arg.positional) return "<" + value_name(arg) + ">";
  std::string name = "--" + long_flag(arg);
  if (arg.kind != ValueKind::Flag) name += " <" + value_name(arg) + ">";
  return name;
}

std::vector<const ArgSpec*> command_line_args(const CommandSpec& command) {
  std::vector<const ArgSpec*> all;
  for (const ArgSpec& arg : command.args) all.push_back(&arg);
  for (const ArgSpec& arg : command.inherited) all.push_back(&arg);
  return all;
}

bool has_version_flag(const CommandSpec& command) {
  for (const ArgSpec* arg : command_line_args(command)) {
    if (!arg->positional && long_flag(*arg) == "version") return false;
  }
  return true;
}

void propagate_globals(CommandSpec& command) {
  std::vector<ArgSpec> passed = command.inherited;
  for (const ArgSpec& arg : command.args) {
    if (arg.global) passed.push_back(arg);
  }
  for (CommandSpec& sub : command.subcommands) {
    sub.inherited = passed;
    propagate_globals(sub);
  }
}

}  // namespace velk::cli::args
