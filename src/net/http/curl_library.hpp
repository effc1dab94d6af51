#pragma once

#include <curl/curl.h>

namespace velk::net {

// libcurl is opened on the first call into it rather than linked: a run that
// sends no request and parses no URL (the command's help and version, most
// of its verbs, an import of the Python module) then maps neither libcurl nor
// the twenty-odd libraries it brings. curl.h still gives the types and
// constants; curl_entry_points.cpp defines the functions it declares, each
// forwarding to libcurl's own through this table.
struct CurlFunctions {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_sslset) global_sslset;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_socket_action) multi_socket_action;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_free) free;
  decltype(&::curl_getdate) getdate;
};

// The soname of libcurl's ABI, the library the build's headers describe.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// Opens the library and looks up every function of the table. Throws
// HttpError (Request) naming the library when it cannot be opened or lacks
// one of them. The library stays open for the rest of the process.
CurlFunctions open_curl_library(const char* soname);

// libcurl's functions, opened on the first call (safe from any thread); a
// call after a failed open tries again and throws again.
const CurlFunctions& curl_functions();

}  // namespace velk::net
