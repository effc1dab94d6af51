#include "cli/args/parser.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/text/utf8_check.hpp"
#include "cli/args/parse_error.hpp"
#include "cli/args/value_conversion.hpp"

namespace velk::cli::args {
namespace {

// One command of the path the command line walks down, with its values.
struct ParseLevel {
  const CommandSpec* command = nullptr;
  std::vector<std::string> path;
  Matches matches;
  std::size_t next_positional = 0;
  bool saw_values = false;
};

std::string quoted_name(std::string_view text) { return "'" + std::string(text) + "'"; }

std::optional<std::string_view> env_value(const ArgSpec& arg) {
  if (arg.env.empty()) return std::nullopt;
  const char* value = std::getenv(std::string(arg.env).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string_view(value);
}

const CommandSpec* find_subcommand(const CommandSpec& command, std::string_view name) {
  for (const CommandSpec& sub : command.subcommands) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

ArgParseError unrecognized_subcommand(std::string_view name, const std::vector<std::string>& path) {
  return ArgParseError(ArgParseError::Kind::InvalidSubcommand,
                       "the subcommand " + quoted_name(name) + " wasn't recognized", path);
}

class CommandLineParser {
 public:
  CommandLineParser(const CommandSpec& root, std::span<const std::string> args) : args_(args) {
    levels_.push_back(ParseLevel{.command = &root});
  }

  ParseResult run() {
    bool options_ended = false;
    for (position_ = 0; position_ < args_.size(); ++position_) {
      const std::string& word = args_[position_];
      refuse_invalid_utf8(word);
      if (!options_ended && word == "--") {
        options_ended = true;
      } else if (!options_ended && word.starts_with("--")) {
        if (auto stop = long_option(word)) return std::move(*stop);
      } else if (!options_ended && word.size() > 1 && word.front() == '-') {
        if (auto stop = short_option(word)) return std::move(*stop);
      } else if (!options_ended && !current().command->subcommands.empty()) {
        if (auto stop = subcommand(word)) return std::move(*stop);
      } else {
        positional(word);
      }
    }
    for (std::size_t depth = 0; depth < levels_.size(); ++depth) finish_level(depth);
    return nest_matches();
  }

 private:
  ParseLevel& current() { return levels_.back(); }

  void refuse_invalid_utf8(const std::string& word) const {
    if (text::find_utf8_error(word)) {
      throw ArgParseError(ArgParseError::Kind::InvalidUtf8, "invalid UTF-8 was detected", levels_.back().path);
    }
  }

  std::optional<ParseResult> long_option(std::string_view word) {
    const std::size_t equals = word.find('=');
    const std::string_view name =
        word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    std::optional<std::string_view> inline_value;
    if (equals != std::string_view::npos) inline_value = word.substr(equals + 1);
    ParseLevel& level = current();
    if (name == "help" && !inline_value) return HelpRequest{level.path, true};
    if (name == "version" && !inline_value && has_version_flag(*level.command)) return VersionRequest{level.path};
    const ArgSpec* arg = nullptr;
    for (const ArgSpec* candidate : command_line_args(*level.command)) {
      if (!candidate->positional && long_flag(*candidate) == name) arg = candidate;
    }
    if (arg == nullptr) {
      throw ArgParseError(ArgParseError::Kind::UnknownArgument,
                          "unexpected argument " + quoted_name(word.substr(0, equals)) + " found", level.path);
    }
    level.saw_values = true;
    if (arg->kind == ValueKind::Flag) {
      if (inline_value) {
        throw ArgParseError(ArgParseError::Kind::UnexpectedValue,
                            "unexpected value " + quoted_name(*inline_value) + " for " +
                                quoted_name(display_name(*arg)) + " found; no more were expected",
                            level.path);
      }
      store(*arg, "true");
      return std::nullopt;
    }
    if (inline_value) {
      store(*arg, *inline_value);
    } else if (position_ + 1 < args_.size() && !args_[position_ + 1].starts_with("--")) {
      ++position_;
      refuse_invalid_utf8(args_[position_]);
      store(*arg, args_[position_]);
    } else {
      throw ArgParseError(ArgParseError::Kind::ValueRequired,
                          "a value is required for " + quoted_name(display_name(*arg)) + " but none was supplied",
                          level.path);
    }
    return std::nullopt;
  }

  std::optional<ParseResult> short_option(std::string_view word) {
    ParseLevel& level = current();
    if (word == "-h") return HelpRequest{level.path, false};
    if (word == "-V" && has_version_flag(*level.command)) return VersionRequest{level.path};
    throw ArgParseError(ArgParseError::Kind::UnknownArgument, "unexpected argument " + quoted_name(word) + " found",
                        level.path);
  }

  std::optional<ParseResult> subcommand(std::string_view word) {
    const ParseLevel& level = current();
    if (word == "help") return help_subcommand();
    const CommandSpec* sub = find_subcommand(*level.command, word);
    if (sub == nullptr) throw unrecognized_subcommand(word, level.path);
    std::vector<std::string> path = level.path;
    path.emplace_back(word);
    levels_.push_back(ParseLevel{.command = sub, .path = std::move(path)});
    return std::nullopt;
  }

  // `help` followed by the names of a command below the current one.
  ParseResult help_subcommand() {
    const CommandSpec* command = current().command;
    std::vector<std::string> path = current().path;
    for (++position_; position_ < args_.size(); ++position_) {
      const std::string& name = args_[position_];
      refuse_invalid_utf8(name);
      command = find_subcommand(*command, name);
      if (command == nullptr) throw unrecognized_subcommand(name, path);
      path.push_back(name);
    }
    return HelpRequest{std::move(path), true};
  }

  void positional(std::string_view word) {
    ParseLevel& level = current();
    std::size_t seen = 0;
    for (const ArgSpec& arg : level.command->args) {
      if (!arg.positional) continue;
      if (seen++ == level.next_positional) {
        if (!arg.repeated) ++level.next_positional;
        level.saw_values = true;
        store(arg, word);
        return;
      }
    }
    throw ArgParseError(ArgParseError::Kind::UnknownArgument, "unexpected argument " + quoted_name(word) + " found",
                        level.path);
  }

  // The level whose command defines `arg`: an inherited global argument
  // keeps its values with the command above that defines it.
  ParseLevel& home_of(const ArgSpec& arg) {
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
      for (const ArgSpec& own : level->command->args) {
        if (own.id == arg.id) return *level;
      }
    }
    throw std::logic_error("argument without a defining command");
  }

  void store(const ArgSpec& arg, std::string_view text) {
    ParseLevel& home = home_of(arg);
    if (!arg.repeated && home.matches.contains(arg.id)) {
      throw ArgParseError(ArgParseError::Kind::DuplicateArgument,
                          "the argument " + quoted_name(display_name(arg)) + " cannot be used multiple times",
                          current().path);
    }
    home.matches.add(arg.id, convert_value(arg, text, current().path));
  }

  void finish_level(std::size_t depth) {
    ParseLevel& level = levels_[depth];
    const CommandSpec& command = *level.command;
    const bool last = depth + 1 == levels_.size();
    if (command.subcommand_required && last) {
      bool has_values = level.saw_values;
      for (const ArgSpec* arg : command_line_args(command)) has_values = has_values || env_value(*arg).has_value();
      if (!has_values) throw ArgParseError(ArgParseError::Kind::HelpOnMissing, "", level.path);
      throw ArgParseError(ArgParseError::Kind::MissingSubcommand, "a subcommand is required but one was not provided",
                          level.path);
    }
    for (const ArgSpec& arg : command.args) {
      if (level.matches.contains(arg.id)) continue;
      if (const auto value = env_value(arg)) level.matches.add(arg.id, convert_value(arg, *value, level.path));
    }
    check_required(level);
    check_groups(level);
    for (const ArgSpec& arg : command.args) {
      if (level.matches.contains(arg.id)) continue;
      if (!arg.default_value.empty()) {
        level.matches.add(arg.id, convert_value(arg, arg.default_value, level.path));
      } else if (arg.kind == ValueKind::Flag) {
        level.matches.add(arg.id, false);
      }
    }
  }

  static void check_required(const ParseLevel& level) {
    std::vector<std::string> missing;
    for (const ArgSpec& arg : level.command->args) {
      if (arg.required && !level.matches.contains(arg.id)) missing.push_back(display_name(arg));
    }
    if (missing.empty()) return;
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    throw ArgParseError(ArgParseError::Kind::MissingRequiredArgument,
                        missing.size() == 1 ? "the following required argument was not provided: " + names
                                            : "the following required arguments were not provided: " + names,
                        level.path);
  }

  static void check_groups(const ParseLevel& level) {
    for (const ArgGroup& group : level.command->groups) {
      std::vector<const ArgSpec*> members;
      std::vector<const ArgSpec*> given;
      for (const ArgSpec& arg : level.command->args) {
        for (std::string_view id : group.members) {
          if (arg.id != id) continue;
          members.push_back(&arg);
          if (level.matches.contains(arg.id)) given.push_back(&arg);
        }
      }
      if (group.required && given.empty()) {
        std::string names;
        for (const ArgSpec* arg : members) names += (names.empty() ? "" : "|") + display_name(*arg);
        throw ArgParseError(ArgParseError::Kind::MissingRequiredArgument,
                            "the following required argument was not provided: <" + names + ">", level.path);
      }
      if (!group.multiple && given.size() > 1) {
        throw ArgParseError(ArgParseError::Kind::ArgumentConflict,
                            "the argument " + quoted_name(display_name(*given[0])) + " cannot be used with " +
                                quoted_name(display_name(*given[1])),
                            level.path);
      }
    }
  }

  Matches nest_matches() {
    for (std::size_t depth = levels_.size() - 1; depth > 0; --depth) {
      levels_[depth - 1].matches.set_subcommand(std::string(levels_[depth].command->name),
                                                std::move(levels_[depth].matches));
    }
    return std::move(levels_.front().matches);
  }

  std::span<const std::string> args_;
  std::size_t position_ = 0;
  std::vector<ParseLevel> levels_;
};

}  // namespace

ParseResult parse_arguments(const CommandSpec& root, std::span<const std::string> args) {
  return CommandLineParser(root, args).run();
}

const CommandSpec& find_command(const CommandSpec& root, const std::vector<std::string>& command_path) {
  const CommandSpec* command = &root;
  for (const std::string& name : command_path) {
    command = find_subcommand(*command, name);
    if (command == nullptr) throw std::logic_error("no command named " + name);
  }
  return *command;
}

}  // namespace velk::cli::args
