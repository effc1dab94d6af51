// The registry client's side of a hydrated state, as a command for the
// Python tests of VelkState:
//
//   velk_state_hydrate hydrate <kind> <space> <name> <destination>
//     hydrates the named card's graph completely (the client from
//     VELK_SERVER_URL and the credential chain) and prints the summary's
//     card and artifact counts;
//   velk_state_hydrate manifest-hash <directory>
//     prints the artifact manifest hash the registration derives for the
//     files below the directory (every file, by relative path).
//
// A failure prints its text on standard error and exits with status 1.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "client/registry/artifact_submission.hpp"
#include "client/registry/cards_handle.hpp"
#include "client/velk_client.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_selector.hpp"

namespace {

using namespace velk;

int hydrate(const std::vector<std::string>& arguments) {
  const std::optional<spec::CardKind> kind = spec::card_kind_from_name(arguments.at(0));
  if (!kind) throw std::invalid_argument("unknown card kind " + arguments.at(0));
  const spec::CardSelector root = spec::CardSelectorByName{*kind, arguments.at(1), arguments.at(2), std::nullopt};
  runtime::Runtime& runtime = runtime::shared_runtime();
  const client::VelkClient client = runtime::block_on(runtime, client::connect_ambient_client());
  const client::Cards cards = runtime::block_on(runtime, client::cards_connect(client));
  const client::HydrationSummary summary =
      runtime::block_on(runtime, cards.hydrate(root, arguments.at(3), client::HydrationMode::Complete));
  std::cout << summary.card_count << " " << summary.downloaded_artifact_count << "\n";
  return 0;
}

int manifest_hash(const std::filesystem::path& directory) {
  std::vector<loader::ArtifactManifestEntry> entries;
  for (const auto& file : std::filesystem::recursive_directory_iterator(directory)) {
    if (!file.is_regular_file()) continue;
    const client::ArtifactDigest digest = client::hash_artifacts(file.path());
    entries.push_back(
        {file.path().lexically_relative(directory).generic_string(), digest.sha256, digest.size_bytes, std::nullopt});
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& left, const auto& right) { return left.relative_path < right.relative_path; });
  std::cout << client::artifact_manifest_hash(entries) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() == 5 && arguments[0] == "hydrate") return hydrate({arguments.begin() + 1, arguments.end()});
    if (arguments.size() == 2 && arguments[0] == "manifest-hash") return manifest_hash(arguments[1]);
    std::cerr << "usage: velk_state_hydrate hydrate <kind> <space> <name> <destination> | manifest-hash <dir>\n";
    return 2;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
}
