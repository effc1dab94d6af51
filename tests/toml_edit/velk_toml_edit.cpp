// Applies edits to a TOML file with the configuration home's editor and
// prints the resulting text, for the comparison with tomlkit in
// tests/python/test_toml_editor.py.
//
//   velk_toml_edit FILE EDITS_JSON
//
// EDITS_JSON is an array of edits, each an array:
//   ["set", table, key, value]   ["remove", table, key]
//   ["remove_top", key]          ["put_tables", key, source_toml_text]

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/fs/read_file.hpp"
#include "client/home/toml_document.hpp"

namespace {

using velk::client::TomlDocument;

void apply_edit(TomlDocument& document, const nlohmann::json& edit) {
  const std::string verb = edit.at(0).get<std::string>();
  if (verb == "set") {
    if (!document.set_string(edit.at(1).get<std::string>(), edit.at(2).get<std::string>(),
                             edit.at(3).get<std::string>())) {
      throw std::runtime_error("no such table");
    }
  } else if (verb == "remove") {
    if (!document.remove_key(edit.at(1).get<std::string>(), edit.at(2).get<std::string>())) {
      throw std::runtime_error("no such key");
    }
  } else if (verb == "remove_top") {
    document.remove_top_level(edit.at(1).get<std::string>());
  } else if (verb == "put_tables") {
    const std::optional<TomlDocument> source = TomlDocument::parse(edit.at(2).get<std::string>());
    if (!source) throw std::runtime_error("the source text is not TOML");
    document.put_array_of_tables(edit.at(1).get<std::string>(), *source);
  } else {
    throw std::runtime_error("unknown edit " + verb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velk_toml_edit FILE EDITS_JSON\n";
    return 2;
  }
  try {
    std::optional<TomlDocument> document = TomlDocument::parse(velk::fs::read_file(argv[1]));
    if (!document) throw std::runtime_error("the file is not TOML");
    for (const nlohmann::json& edit : nlohmann::json::parse(argv[2])) apply_edit(*document, edit);
    std::fwrite(document->text().data(), 1, document->text().size(), stdout);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "velk_toml_edit: " << error.what() << "\n";
    return 1;
  }
}
