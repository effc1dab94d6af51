#pragma once

// The application/x-www-form-urlencoded bodies of OAuth requests.

#include <string>
#include <string_view>

namespace velk::client {

// A form being written: pairs joined by "&", names and values byte-serialised
// (letters, digits and "*-._" kept, space as "+", every other byte as "%XX").
// It holds secrets, so it grows by hand: every buffer it leaves behind is
// zeroed before it is freed, and the caller zeroes the text it takes.
class OAuthForm {
 public:
  void add(std::string_view name, std::string_view value);
  std::string take() { return std::move(body_); }

 private:
  std::string body_;
};

}  // namespace velk::client
