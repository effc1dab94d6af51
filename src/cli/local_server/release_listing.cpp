#include "cli/local_server/release_listing.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "cli/error/cli_error.hpp"
#include "spec/identity/url_parse.hpp"

namespace velk::cli {
namespace {

using ListingJson = nlohmann::json;

// A listing fault, caught below and reported with its text.
struct ListingFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const ListingJson& required_member(const ListingJson& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) throw ListingFault(std::string("missing field `") + name + "`");
  return *found;
}

std::string required_text(const ListingJson& object, const char* name) {
  const ListingJson& value = required_member(object, name);
  if (!value.is_string()) throw ListingFault(std::string("invalid type for `") + name + "`, expected a string");
  return value.get<std::string>();
}

bool required_bool(const ListingJson& object, const char* name) {
  const ListingJson& value = required_member(object, name);
  if (!value.is_boolean()) throw ListingFault(std::string("invalid type for `") + name + "`, expected a boolean");
  return value.get<bool>();
}

ReleaseAsset read_asset(const ListingJson& object) {
  if (!object.is_object()) throw ListingFault("invalid type for an asset, expected an object");
  ReleaseAsset asset{.name = required_text(object, "name"), .url = required_text(object, "browser_download_url")};
  try {
    spec::parse_url(asset.url);
  } catch (const std::exception& failure) {
    throw ListingFault("invalid `browser_download_url` " + asset.url + ": " + failure.what());
  }
  return asset;
}

Release read_release(const ListingJson& object) {
  if (!object.is_object()) throw ListingFault("invalid type for a release, expected an object");
  Release release{.tag_name = required_text(object, "tag_name"),
                  .draft = required_bool(object, "draft"),
                  .prerelease = required_bool(object, "prerelease")};
  const ListingJson& assets = required_member(object, "assets");
  if (!assets.is_array()) throw ListingFault("invalid type for `assets`, expected an array");
  for (const ListingJson& asset : assets) release.assets.push_back(read_asset(asset));
  return release;
}

// Parses the body, refusing a member name given twice in one object.
ListingJson parse_without_duplicates(std::string_view body) {
  std::vector<std::set<std::string>> seen;
  const ListingJson::parser_callback_t track = [&seen](int, ListingJson::parse_event_t event, ListingJson& parsed) {
    if (event == ListingJson::parse_event_t::object_start) seen.emplace_back();
    if (event == ListingJson::parse_event_t::object_end) seen.pop_back();
    if (event == ListingJson::parse_event_t::key && !seen.back().insert(parsed.get<std::string>()).second) {
      throw ListingFault("duplicate field `" + parsed.get<std::string>() + "`");
    }
    return true;
  };
  return ListingJson::parse(body.begin(), body.end(), track);
}

// Orders build metadata as semantic-version libraries do: identifier by
// identifier, numeric ones by value and before alphanumeric ones, which go by
// text; a shorter list of equal identifiers first.
int compare_build(std::string_view left, std::string_view right) {
  if (left.empty() || right.empty()) return left.empty() == right.empty() ? 0 : (left.empty() ? -1 : 1);
  const auto next = [](std::string_view& text) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return part;
  };
  const auto numeric = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  bool left_done = false;
  bool right_done = false;
  while (!left_done && !right_done) {
    const std::string_view a = next(left);
    const std::string_view b = next(right);
    left_done = left.empty();
    right_done = right.empty();
    const bool a_numeric = numeric(a);
    const bool b_numeric = numeric(b);
    if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
    if (a_numeric) {
      const std::string_view a_digits = a.substr(std::min(a.find_first_not_of('0'), a.size()));
      const std::string_view b_digits = b.substr(std::min(b.find_first_not_of('0'), b.size()));
      if (a_digits.size() != b_digits.size()) return a_digits.size() < b_digits.size() ? -1 : 1;
      if (const int order = a_digits.compare(b_digits); order != 0) return order < 0 ? -1 : 1;
      if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    } else if (const int order = a.compare(b); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
  if (left_done && right_done) return 0;
  return left_done ? -1 : 1;
}

// Versions without a pre-release part, in semantic-version order.
int compare_stable(const spec::SemVersion& left, const spec::SemVersion& right) {
  const auto numbers = [](const spec::SemVersion& v) { return std::tuple(v.major, v.minor, v.patch); };
  if (numbers(left) != numbers(right)) return numbers(left) < numbers(right) ? -1 : 1;
  return compare_build(left.build, right.build);
}

}  // namespace

std::vector<Release> parse_release_listing(std::string_view body, const std::string& releases_host) {
  try {
    const ListingJson listing = parse_without_duplicates(body);
    if (!listing.is_array()) throw ListingFault("invalid type, expected an array of releases");
    std::vector<Release> releases;
    for (const ListingJson& release : listing) releases.push_back(read_release(release));
    return releases;
  } catch (const std::exception& failure) {
    throw CliError(CliErrorKind::ServerReleaseUnavailable,
                   {std::string("release listing is invalid: ") + failure.what(), releases_host});
  }
}

std::optional<ChosenRelease> stable_release_version(Release release) {
  if (!release.tag_name.starts_with('v')) return std::nullopt;
  try {
    auto version = spec::parse_semver(std::string_view(release.tag_name).substr(1));
    if (!version.pre.empty()) return std::nullopt;
    return ChosenRelease{.release = std::move(release), .version = std::move(version)};
  } catch (const spec::SemverError&) {
    return std::nullopt;
  }
}

std::optional<ChosenRelease> newest_stable_release(const std::vector<Release>& releases) {
  std::optional<ChosenRelease> newest;
  for (const auto& release : releases) {
    if (release.draft || release.prerelease) continue;
    auto stable = stable_release_version(release);
    if (!stable) continue;
    if (!newest || compare_stable(stable->version, newest->version) >= 0) newest = std::move(stable);
  }
  return newest;
}

}  // namespace velk::cli
