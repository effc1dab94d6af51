// A card file of a workspace, read by the loader from disk: its YAML
// documents, the loader's own document rules, !file tags and the envelopes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input.hpp"
#include "loader/card_file.hpp"
#include "loader/loader_diagnostic.hpp"

namespace {

// The workspace of this process, made once: the card file is rewritten for
// each input; a small file beside it gives !file tags something to find.
const std::filesystem::path& workspace_root() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-fuzz-workspace.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path made = std::filesystem::canonical(pattern);
    std::ofstream(made / "notes.md") << "a file a card may name\n";
    std::atexit([] { std::filesystem::remove_all(workspace_root()); });
    return made;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = workspace_root();
  const std::filesystem::path card_path = root / "card.yml";
  {
    std::ofstream file(card_path, std::ios::binary | std::ios::trunc);
    file << velk::fuzz::input_text(data, size);
  }
  try {
    velk::loader::read_card_file(card_path, root);
  } catch (const velk::loader::LoaderFailure&) {
  }
  return 0;
}
