#include "cli/local_server/memory_size.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kTotalLabel = "MemTotal:";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::optional<std::string_view> total_line(std::string_view meminfo) {
  while (!meminfo.empty()) {
    const std::size_t end = meminfo.find('\n');
    const std::string_view line = meminfo.substr(0, end);
    if (line.substr(0, kTotalLabel.size()) == kTotalLabel) return line.substr(kTotalLabel.size());
    if (end == std::string_view::npos) break;
    meminfo.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> memory_bytes_from_meminfo(std::string_view meminfo) {
  std::optional<std::string_view> value = total_line(meminfo);
  if (!value) return std::nullopt;
  std::string_view rest = *value;
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  std::uint64_t kilobytes = 0;
  const auto [after, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
  if (error != std::errc{} || after == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(after - rest.data()));
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  if (rest != "kB") return std::nullopt;
  if (kilobytes == 0 || kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
  return std::to_string(kilobytes * 1024);
}

std::optional<std::string> machine_memory_bytes() {
  try {
    return memory_bytes_from_meminfo(velk::fs::read_file("/proc/meminfo"));
  } catch (const velk::fs::FsError&) {
    return std::nullopt;
  }
}

}  // namespace velk::cli
