#include "client/registry/hydration.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "client/registry/bundle_writer.hpp"
#include "client/registry/download_progress.hpp"
#include "client/registry/hydration_publication.hpp"

namespace velk::client {
namespace {

// Writes and publishes the walked graph.
runtime::Task<BundleCounts> write_and_publish(const HydrationGraph& graph, const std::filesystem::path& staging,
                                              const std::filesystem::path& destination, HydrationMode mode,
                                              const VelkClient& client) {
  std::shared_ptr<DownloadDisplay> display;
  if (mode == HydrationMode::Complete) display = DownloadDisplay::create();
  std::exception_ptr failure;
  BundleCounts counts;
  try {
    counts = co_await write_hydrated_bundle(graph, staging, mode, client, display);
    auto publish = [staging, destination] { publish_hydration_staging(staging, destination); };
    co_await runtime::blocking_call(std::move(publish));
  } catch (...) {
    failure = std::current_exception();
  }
  if (display) display->finish();
  if (failure) std::rethrow_exception(failure);
  co_return counts;
}

}  // namespace

runtime::Task<HydrationSummary> hydrate_card_graph(VelkClient client, spec::CardSelector root,
                                                   std::filesystem::path destination, HydrationMode mode) {
  const HydrationGraph graph = co_await walk_hydration_graph(client, root);
  // Held in an optional, so that one made after a cancellation goes with
  // it. The staging directory is removed when the writing or the
  // publication fails, directly on the task: even when the operation is
  // being cancelled (an interrupt), where no further wait would begin.
  auto prepare = [destination]() -> std::optional<fs::TempDirectory> {
    prepare_hydration_destination(destination);
    return create_hydration_staging(destination);
  };
  const std::optional<fs::TempDirectory> staging = co_await runtime::blocking_call(std::move(prepare));
  const BundleCounts counts = co_await write_and_publish(graph, staging->path(), destination, mode, client);
  co_return HydrationSummary{
      graph.root, mode, destination, counts.card_count, counts.artifact_count, counts.downloaded_artifact_count};
}

}  // namespace velk::client
