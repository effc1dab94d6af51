#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "spec/error/velk_error_kind.hpp"

namespace velk::spec {

// One row of the platform error catalogue. The row of a coded variant holds
// its code string, HTTP status, title and remediation; the rows of Storage
// and Zorv hold only their names, their entries being those of the nested
// error they carry.
struct CatalogueEntry {
  VelkErrorKind kind;
  std::string_view variant_name;
  std::string_view tag;
  std::string_view code;
  std::uint16_t status;
  std::string_view title;
  std::string_view remediation;
};

// The catalogue, one row per variant in declaration order.
std::span<const CatalogueEntry> velk_error_catalogue();
const CatalogueEntry& velk_error_catalogue_entry(VelkErrorKind kind);

}  // namespace velk::spec
