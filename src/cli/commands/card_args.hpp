#pragma once

// The records of the card verbs: plan, apply, get, latest, list, load and
// delete. Kinds, spaces, names, versions, uids and statuses are the texts
// typed; the command bodies check them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/commands/common_args.hpp"

namespace velk::cli {

// The card selector of get, load and delete.
struct SelectorArgs {
  std::optional<std::string> kind;
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> uid;
  friend bool operator==(const SelectorArgs&, const SelectorArgs&) = default;
};

struct PlanArgs {
  std::filesystem::path path;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const PlanArgs&, const PlanArgs&) = default;
};

struct ApplyArgs {
  std::filesystem::path path;
  ConnectionArgs connection;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const ApplyArgs&, const ApplyArgs&) = default;
};

struct GetArgs {
  SelectorArgs selector;
  ConnectionArgs connection;
  // Required by the command body, not by the parser.
  std::optional<std::filesystem::path> output_dir;
  bool metadata_only = false;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const GetArgs&, const GetArgs&) = default;
};

struct LatestArgs {
  std::string kind;
  std::string space;
  std::string name;
  ConnectionArgs connection;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const LatestArgs&, const LatestArgs&) = default;
};

// `velk list`.
struct CardListArgs {
  std::optional<std::string> kind;
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version_range;
  std::optional<std::string> status;
  std::optional<std::string> filter;
  bool include_prerelease = false;
  std::optional<std::int32_t> limit;
  std::optional<std::string> cursor;
  ConnectionArgs connection;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const CardListArgs&, const CardListArgs&) = default;
};

struct LoadArgs {
  SelectorArgs selector;
  // The artifact directory (`--path`).
  std::optional<std::filesystem::path> path;
  ConnectionArgs connection;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const LoadArgs&, const LoadArgs&) = default;
};

struct DeleteArgs {
  SelectorArgs selector;
  ConnectionArgs connection;
  OutputFormat format = OutputFormat::Text;
  friend bool operator==(const DeleteArgs&, const DeleteArgs&) = default;
};

}  // namespace velk::cli
