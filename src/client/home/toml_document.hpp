#pragma once

// A TOML document edited in place: comments, key order, spacing and line
// endings of everything an edit does not touch stay as they were. toml++
// checks the text; the edits splice it.

#include <optional>
#include <string>
#include <string_view>

namespace velk::client {

class TomlDocument {
 public:
  // The empty document.
  TomlDocument() = default;
  // Nothing when the text is not valid TOML.
  static std::optional<TomlDocument> parse(std::string text);

  // The document as TOML text.
  const std::string& text() const noexcept { return text_; }

  // Whether the top-level key `table` holds a table: a [table] header or an
  // inline table. Edits of a table's keys apply to these two forms only.
  bool has_table(std::string_view table) const;

  // Sets `key` of the table to a string. The key is found in every form
  // that defines it: plain or quoted, dotted below it (`key.x = ...`), or as
  // a sub-table (`[table.key]`, `[[table.key]]`). Its first pair in the
  // table keeps its place, spacing and comment and takes the new value (a
  // dotted one becomes `key = value`); its other pairs and sub-tables go. A
  // missing key is added after the last key or comment of a [table], or
  // after the last member of an inline table. False (nothing changed) when
  // there is no such table.
  bool set_string(std::string_view table, std::string_view key, std::string_view value);

  // Removes `key` of the table in every form that defines it (see
  // set_string), the whole line of a [table]'s pair with its comment. False
  // when the table or the key is missing.
  bool remove_key(std::string_view table, std::string_view key);

  // Removes the top-level key: every header of it or below it ([key],
  // [[key]], [key.sub]) with the lines up to the next header, or its
  // key-value line.
  void remove_top_level(std::string_view key);

  // Puts the array of tables `key` of `source` in place of this document's
  // `key`: where the first of its headers stood, else at the end after a
  // blank line. Throws std::invalid_argument when `source` holds no such
  // headers.
  void put_array_of_tables(std::string_view key, const TomlDocument& source);

 private:
  explicit TomlDocument(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace velk::client
