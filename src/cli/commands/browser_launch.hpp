#pragma once

// Opening a sign-in page in the user's browser.

#include <string_view>

namespace velk::cli {

// Whether the page may be opened at all: an absolute https:// URL, or
// http:// to a loopback host. Anything else a server sends is only shown.
bool may_open_in_browser(std::string_view url);

// Runs `xdg-open <url>` (found on PATH, no shell) and waits for it; false
// when the URL may not be opened, xdg-open is missing or it fails. Blocks:
// call it on the blocking pool.
bool open_in_browser(std::string_view url);

}  // namespace velk::cli
