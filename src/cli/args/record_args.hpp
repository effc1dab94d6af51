#pragma once

// Declarative argument records. One table per record binds each field to
// its argument; the same table adds the arguments to a command and reads
// the parse result back into the record, so the definition and the reader
// cannot disagree on an id. A subcommand table does the same for an
// enumeration of subcommands (a std::variant whose alternatives are in
// definition order). Tables are built once, as function-local statics, and
// refer to the tables they embed.
//
//   const RecordArgs<LoginArgs>& login_args() {
//     static const auto table = RecordArgs<LoginArgs>()
//         .field(&LoginArgs::server, {.id = "server", .kind = ValueKind::Url, ...})
//         .field(&LoginArgs::no_browser, {.id = "no_browser", .kind = ValueKind::Flag, ...});
//     return table;
//   }

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/args/arg_spec.hpp"
#include "cli/args/matches.hpp"
#include "cli/args/parse_error.hpp"

namespace velk::cli::args {

namespace detail {

template <class T>
struct FieldShape {
  static constexpr bool kOptional = false;
  static constexpr bool kList = false;
  using Value = T;
};
template <class T>
struct FieldShape<std::optional<T>> {
  static constexpr bool kOptional = true;
  static constexpr bool kList = false;
  using Value = T;
};
template <class T>
struct FieldShape<std::vector<T>> {
  static constexpr bool kOptional = false;
  static constexpr bool kList = true;
  using Value = T;
};

// A parsed value as the field's type. A value of another kind than the
// field expects is a defect of the table, never of the command line.
template <class T>
T field_value(ArgValue&& value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(std::get<ChoiceIndex>(value).index);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    return std::filesystem::path(std::get<std::string>(std::move(value)));
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return static_cast<std::int32_t>(std::get<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return static_cast<std::uint32_t>(std::get<std::uint64_t>(value));
  } else {
    return std::get<T>(std::move(value));
  }
}

}  // namespace detail

// Takes the value of `id` out of `matches` into `out`: an optional stays
// empty and a list empty when nothing was given; any other field without a
// value fails with "the following required argument was not provided: <id>".
template <class T>
void read_arg(Matches& matches, std::string_view id, T& out) {
  using Shape = detail::FieldShape<T>;
  std::vector<ArgValue> values = matches.take(id);
  if constexpr (Shape::kList) {
    out.clear();
    for (ArgValue& value : values) out.push_back(detail::field_value<typename Shape::Value>(std::move(value)));
  } else if constexpr (Shape::kOptional) {
    if (values.empty()) {
      out.reset();
    } else {
      out = detail::field_value<typename Shape::Value>(std::move(values.back()));
    }
  } else {
    if (values.empty()) {
      throw ArgParseError(ArgParseError::Kind::MissingRequiredArgument,
                          "the following required argument was not provided: " + std::string(id));
    }
    out = detail::field_value<T>(std::move(values.back()));
  }
}

template <class V>
class SubcommandArgs;

template <class R>
class RecordArgs {
 public:
  template <class T>
  RecordArgs field(T R::*member, ArgSpec arg) && {
    args_.push_back(arg);
    readers_.emplace_back([member, id = arg.id](R& record, Matches& matches) { read_arg(matches, id, record.*member); });
    return std::move(*this);
  }

  // Adds the arguments of an embedded record, read into `member`.
  template <class E>
  RecordArgs embed(E R::*member, const RecordArgs<E>& inner) && {
    args_.insert(args_.end(), inner.args().begin(), inner.args().end());
    groups_.insert(groups_.end(), inner.groups().begin(), inner.groups().end());
    readers_.emplace_back([member, &inner](R& record, Matches& matches) { record.*member = inner.read(matches); });
    return std::move(*this);
  }

  // A required subcommand of the command, read into `member`.
  template <class V>
  RecordArgs subcommands(V R::*member, const SubcommandArgs<V>& table) && {
    define_subcommands_ = [&table](CommandSpec& command) { table.define(command); };
    readers_.emplace_back([member, &table](R& record, Matches& matches) { record.*member = table.read(matches); });
    subcommand_path_ = [member, &table](const R& record) { return table.command_path(record.*member); };
    return std::move(*this);
  }

  RecordArgs group(ArgGroup group) && {
    groups_.push_back(std::move(group));
    return std::move(*this);
  }

  const std::vector<ArgSpec>& args() const { return args_; }
  const std::vector<ArgGroup>& groups() const { return groups_; }

  void define(CommandSpec& command) const {
    command.args.insert(command.args.end(), args_.begin(), args_.end());
    command.groups.insert(command.groups.end(), groups_.begin(), groups_.end());
    if (define_subcommands_) {
      define_subcommands_(command);
      command.subcommand_required = true;
    }
  }

  R read(Matches& matches) const {
    R record{};
    for (const auto& reader : readers_) reader(record, matches);
    return record;
  }

  // " <subcommand>..." below a command carrying this record; empty without
  // subcommands.
  std::string subcommand_path(const R& record) const {
    return subcommand_path_ ? " " + subcommand_path_(record) : std::string();
  }

 private:
  std::vector<ArgSpec> args_;
  std::vector<ArgGroup> groups_;
  std::vector<std::function<void(R&, Matches&)>> readers_;
  std::function<void(CommandSpec&)> define_subcommands_;
  std::function<std::string(const R&)> subcommand_path_;
};

// The subcommands of an enumeration V, one per alternative. `Member` is the
// alternative's enumerator, which must follow the order of definition.
template <class V>
class SubcommandArgs {
 public:
  // A subcommand carrying a record.
  template <auto Member, class R>
  SubcommandArgs record(std::string_view name, std::string_view about, const RecordArgs<R>& args) && {
    constexpr std::size_t kIndex = static_cast<std::size_t>(Member);
    add(kIndex, name, about, [&args](CommandSpec& command) { args.define(command); },
        [&args](Matches& matches) { return V(std::in_place_index<kIndex>, args.read(matches)); },
        [&args](const V& value) { return args.subcommand_path(std::get<kIndex>(value)); });
    return std::move(*this);
  }

  // A subcommand without arguments.
  template <auto Member>
  SubcommandArgs bare(std::string_view name, std::string_view about) && {
    constexpr std::size_t kIndex = static_cast<std::size_t>(Member);
    add(kIndex, name, about, [](CommandSpec&) {}, [](Matches&) { return V(std::in_place_index<kIndex>); },
        [](const V&) { return std::string(); });
    return std::move(*this);
  }

  // A subcommand that carries further subcommands, one of which is required.
  template <auto Member, class G>
  SubcommandArgs group(std::string_view name, std::string_view about, const SubcommandArgs<G>& table) && {
    constexpr std::size_t kIndex = static_cast<std::size_t>(Member);
    add(
        kIndex, name, about,
        [&table](CommandSpec& command) {
          table.define(command);
          command.subcommand_required = true;
        },
        [&table](Matches& matches) { return V(std::in_place_index<kIndex>, table.read(matches)); },
        [&table](const V& value) { return " " + table.command_path(std::get<kIndex>(value)); });
    return std::move(*this);
  }

  // Adds one command per subcommand, in order, to `parent`.
  void define(CommandSpec& parent) const {
    for (const Entry& entry : entries_) {
      CommandSpec command{.name = entry.name, .about = entry.about};
      entry.define(command);
      parent.subcommands.push_back(std::move(command));
    }
  }

  // Takes the chosen subcommand out of `matches` and reads its value.
  V read(Matches& matches) const {
    std::optional<std::pair<std::string, Matches>> chosen = matches.take_subcommand();
    if (!chosen) {
      throw ArgParseError(ArgParseError::Kind::MissingSubcommand, "a subcommand is required but one was not provided");
    }
    for (const Entry& entry : entries_) {
      if (entry.name == chosen->first) return entry.read(chosen->second);
    }
    throw ArgParseError(ArgParseError::Kind::InvalidSubcommand,
                        "the subcommand '" + chosen->first + "' wasn't recognized");
  }

  // The names of the subcommands `value` stands for, separated by blanks.
  std::string command_path(const V& value) const {
    const Entry& entry = entries_.at(value.index());
    return std::string(entry.name) + entry.path(value);
  }

 private:
  struct Entry {
    std::string_view name;
    std::string_view about;
    std::function<void(CommandSpec&)> define;
    std::function<V(Matches&)> read;
    std::function<std::string(const V&)> path;
  };

  void add(std::size_t index, std::string_view name, std::string_view about, std::function<void(CommandSpec&)> define,
           std::function<V(Matches&)> read, std::function<std::string(const V&)> path) {
    if (index != entries_.size()) throw std::logic_error("subcommand declared out of order: " + std::string(name));
    entries_.push_back(Entry{name, about, std::move(define), std::move(read), std::move(path)});
  }

  std::vector<Entry> entries_;
};

}  // namespace velk::cli::args
