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
//         .field<&LoginArgs::server>({.id = "server", .kind = ValueKind::Url, ...})
//         .field<&LoginArgs::no_browser>({.id = "no_browser", .kind = ValueKind::Flag, ...});
//     return table;
//   }

#include <cstdint>
#include <filesystem>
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

namespace detail {

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
  using Class = C;
  using Type = T;
};

}  // namespace detail

// The readers are plain function pointers instantiated per field, with the
// table they need passed in: much less code than a type-erased callable
// per field.
template <class R>
class RecordArgs {
 public:
  template <auto Member>
  RecordArgs&& field(ArgSpec arg) && {
    static_assert(std::is_same_v<typename detail::MemberPointer<decltype(Member)>::Class, R>);
    args_.push_back(arg);
    readers_.push_back({&read_field<Member>, nullptr, arg.id});
    return std::move(*this);
  }

  // Adds the arguments of an embedded record, read into `Member`.
  template <auto Member>
  RecordArgs&& embed(const RecordArgs<typename detail::MemberPointer<decltype(Member)>::Type>& inner) && {
    static_assert(std::is_same_v<typename detail::MemberPointer<decltype(Member)>::Class, R>);
    args_.insert(args_.end(), inner.args().begin(), inner.args().end());
    groups_.insert(groups_.end(), inner.groups().begin(), inner.groups().end());
    readers_.push_back({&read_embedded<Member>, &inner, {}});
    return std::move(*this);
  }

  // A required subcommand of the command, read into `Member`.
  template <auto Member>
  RecordArgs&& subcommands(const SubcommandArgs<typename detail::MemberPointer<decltype(Member)>::Type>& table) && {
    using V = typename detail::MemberPointer<decltype(Member)>::Type;
    readers_.push_back({&read_subcommand<Member>, &table, {}});
    subcommand_table_ = &table;
    define_subcommands_ = [](CommandSpec& command, const void* erased) {
      static_cast<const SubcommandArgs<V>*>(erased)->define(command);
    };
    subcommand_path_ = [](const R& record, const void* erased) {
      return static_cast<const SubcommandArgs<V>*>(erased)->command_path(record.*Member);
    };
    return std::move(*this);
  }

  RecordArgs&& group(ArgGroup group) && {
    groups_.push_back(std::move(group));
    return std::move(*this);
  }

  const std::vector<ArgSpec>& args() const { return args_; }
  const std::vector<ArgGroup>& groups() const { return groups_; }

  void define(CommandSpec& command) const {
    command.args.insert(command.args.end(), args_.begin(), args_.end());
    command.groups.insert(command.groups.end(), groups_.begin(), groups_.end());
    if (subcommand_table_ != nullptr) {
      define_subcommands_(command, subcommand_table_);
      command.subcommand_required = true;
    }
  }

  R read(Matches& matches) const {
    R record{};
    for (const Reader& reader : readers_) reader.read(record, matches, reader);
    return record;
  }

  // " <subcommand>..." below a command carrying this record; empty without
  // subcommands.
  std::string subcommand_path(const R& record) const {
    return subcommand_table_ != nullptr ? " " + subcommand_path_(record, subcommand_table_) : std::string();
  }

 private:
  struct Reader {
    void (*read)(R&, Matches&, const Reader&);
    const void* table;  // the embedded record's or the subcommands'
    std::string_view id;
  };

  template <auto Member>
  static void read_field(R& record, Matches& matches, const Reader& reader) {
    read_arg(matches, reader.id, record.*Member);
  }

  template <auto Member>
  static void read_embedded(R& record, Matches& matches, const Reader& reader) {
    using E = typename detail::MemberPointer<decltype(Member)>::Type;
    record.*Member = static_cast<const RecordArgs<E>*>(reader.table)->read(matches);
  }

  template <auto Member>
  static void read_subcommand(R& record, Matches& matches, const Reader& reader) {
    using V = typename detail::MemberPointer<decltype(Member)>::Type;
    record.*Member = static_cast<const SubcommandArgs<V>*>(reader.table)->read(matches);
  }

  std::vector<ArgSpec> args_;
  std::vector<ArgGroup> groups_;
  std::vector<Reader> readers_;
  const void* subcommand_table_ = nullptr;
  void (*define_subcommands_)(CommandSpec&, const void*) = nullptr;
  std::string (*subcommand_path_)(const R&, const void*) = nullptr;
};

// The subcommands of an enumeration V, one per alternative. `Member` is the
// alternative's enumerator, which must follow the order of definition.
template <class V>
class SubcommandArgs {
 public:
  // A subcommand carrying a record.
  template <auto Member, class R>
  SubcommandArgs&& record(std::string_view name, std::string_view about, const RecordArgs<R>& args) && {
    add(static_cast<std::size_t>(Member),
        Entry{name, about, &args, &define_record<R>, &read_record<static_cast<std::size_t>(Member), R>,
              &record_path<static_cast<std::size_t>(Member), R>});
    return std::move(*this);
  }

  // A subcommand without arguments.
  template <auto Member>
  SubcommandArgs&& bare(std::string_view name, std::string_view about) && {
    add(static_cast<std::size_t>(Member),
        Entry{name, about, nullptr, &define_bare, &read_bare<static_cast<std::size_t>(Member)>, &bare_path});
    return std::move(*this);
  }

  // A subcommand that carries further subcommands, one of which is required.
  template <auto Member, class G>
  SubcommandArgs&& group(std::string_view name, std::string_view about, const SubcommandArgs<G>& table) && {
    add(static_cast<std::size_t>(Member),
        Entry{name, about, &table, &define_group<G>, &read_group<static_cast<std::size_t>(Member), G>,
              &group_path<static_cast<std::size_t>(Member), G>});
    return std::move(*this);
  }

  // Adds one command per subcommand, in order, to `parent`.
  void define(CommandSpec& parent) const {
    for (const Entry& entry : entries_) {
      CommandSpec command{.name = entry.name, .about = entry.about};
      entry.define(command, entry.table);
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
      if (entry.name == chosen->first) return entry.read(chosen->second, entry.table);
    }
    throw ArgParseError(ArgParseError::Kind::InvalidSubcommand,
                        "the subcommand '" + chosen->first + "' wasn't recognized");
  }

  // The names of the subcommands `value` stands for, separated by blanks.
  std::string command_path(const V& value) const {
    const Entry& entry = entries_.at(value.index());
    return std::string(entry.name) + entry.path(value, entry.table);
  }

 private:
  struct Entry {
    std::string_view name;
    std::string_view about;
    const void* table;  // the record's or the nested subcommands'
    void (*define)(CommandSpec&, const void*);
    V (*read)(Matches&, const void*);
    std::string (*path)(const V&, const void*);
  };

  template <class R>
  static void define_record(CommandSpec& command, const void* table) {
    static_cast<const RecordArgs<R>*>(table)->define(command);
  }
  template <std::size_t I, class R>
  static V read_record(Matches& matches, const void* table) {
    return V(std::in_place_index<I>, static_cast<const RecordArgs<R>*>(table)->read(matches));
  }
  template <std::size_t I, class R>
  static std::string record_path(const V& value, const void* table) {
    return static_cast<const RecordArgs<R>*>(table)->subcommand_path(std::get<I>(value));
  }

  static void define_bare(CommandSpec&, const void*) {}
  template <std::size_t I>
  static V read_bare(Matches&, const void*) {
    return V(std::in_place_index<I>);
  }
  static std::string bare_path(const V&, const void*) { return std::string(); }

  template <class G>
  static void define_group(CommandSpec& command, const void* table) {
    static_cast<const SubcommandArgs<G>*>(table)->define(command);
    command.subcommand_required = true;
  }
  template <std::size_t I, class G>
  static V read_group(Matches& matches, const void* table) {
    return V(std::in_place_index<I>, static_cast<const SubcommandArgs<G>*>(table)->read(matches));
  }
  template <std::size_t I, class G>
  static std::string group_path(const V& value, const void* table) {
    return " " + static_cast<const SubcommandArgs<G>*>(table)->command_path(std::get<I>(value));
  }

  void add(std::size_t index, Entry entry) {
    if (index != entries_.size())
      throw std::logic_error("subcommand declared out of order: " + std::string(entry.name));
    entries_.push_back(entry);
  }

  std::vector<Entry> entries_;
};

}  // namespace velk::cli::args
