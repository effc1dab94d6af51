#pragma once

#include <string>
#include <string_view>

namespace velk::net {

// Text that is overwritten with zeros when released: by destruction, by
// assignment, and in the object a move left behind.
class SensitiveText {
 public:
  SensitiveText() = default;
  explicit SensitiveText(std::string_view text) : text_(text) {}
  SensitiveText(const SensitiveText& other) : text_(other.text_) {}
  SensitiveText(SensitiveText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SensitiveText& operator=(const SensitiveText& other);
  SensitiveText& operator=(SensitiveText&& other) noexcept;
  ~SensitiveText() { wipe(); }

  std::string_view view() const noexcept { return text_; }

 private:
  void wipe() noexcept;
  std::string text_;
};

}  // namespace velk::net
