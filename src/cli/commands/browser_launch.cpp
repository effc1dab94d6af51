#include "cli/commands/browser_launch.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "spec/identity/url_parse.hpp"
#include "spec/identity/url_parse_error.hpp"
#include "spec/identity/url_rules.hpp"

extern char** environ;

namespace velk::cli {

bool may_open_in_browser(std::string_view url) {
  try {
    // Accepted only as an https origin, or http to a loopback host; a path
    // and query are fine.
    spec::validate_origin(spec::parse_url(url), false);
    return true;
  } catch (const spec::UrlParseError&) {
    return false;
  } catch (const spec::OriginError&) {
    return false;
  }
}

bool open_in_browser(std::string_view url) {
  if (!may_open_in_browser(url)) return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The opener's own chatter stays out of the command's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace velk::cli
