#include "cli/local_server/bundle_unpack.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "cli/error/cli_error.hpp"
#include "cli/local_server/program_run.hpp"

namespace velk::cli {
namespace {

namespace stdfs = std::filesystem;

CliError not_runnable() {
  return CliError(CliErrorKind::ServerReleaseUnverified, {"bundle did not extract to a runnable server"});
}

CliError escaping_entry(const std::string& name) {
  return CliError(CliErrorKind::ServerReleaseUnverified, {"bundle entry " + name + " leaves the server directory"});
}

// Whether a relative path, taken from `base` (itself inside the root, as a
// path relative to it), stays inside the root.
bool stays_inside(const stdfs::path& base, const stdfs::path& relative) {
  if (relative.empty() || relative.is_absolute()) return false;
  const stdfs::path joined = (base / relative).lexically_normal();
  return !joined.empty() && *joined.begin() != "..";
}

// Refuses names that are absolute or hold a ".." component.
void check_entry_names(const stdfs::path& bundle) {
  const auto listing = run_program({"tar", "-tzf", bundle.string()}, true);
  if (!listing) throw CliError(CliErrorKind::Io, {"tar could not be run"});
  if (listing->exit_status != 0) throw not_runnable();
  std::string_view rest = listing->output;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string name(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const stdfs::path path(name);
    bool escapes = path.is_absolute();
    for (const auto& part : path) escapes = escapes || part == "..";
    if (escapes) throw escaping_entry(name);
  }
}

// Refuses symbolic links whose target leaves the directory.
void check_links(const stdfs::path& root) {
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_symlink(error)) continue;
    const stdfs::path relative = it->path().lexically_relative(root);
    const stdfs::path target = stdfs::read_symlink(it->path(), error);
    if (error || !stays_inside(relative.parent_path(), target)) throw escaping_entry(relative.string());
  }
  if (error) throw CliError(CliErrorKind::Io, {error.message()});
}

}  // namespace

void unpack_server_bundle(const stdfs::path& bundle, const stdfs::path& into) {
  check_entry_names(bundle);
  std::error_code error;
  if (!stdfs::create_directory(into, error) || error) {
    throw CliError(CliErrorKind::Io, {into.string() + ": " + (error ? error.message() : "already exists")});
  }
  const auto extracted = run_program({"tar", "-xzf", bundle.string(), "-C", into.string()}, false);
  if (!extracted) throw CliError(CliErrorKind::Io, {"tar could not be run"});
  if (extracted->exit_status != 0) throw not_runnable();
  check_links(into);
  if (!stdfs::is_regular_file(into / "velk-server", error)) throw not_runnable();
}

}  // namespace velk::cli
