#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace velk::net {

// Keeps curl easy handles of finished exchanges for the next ones: making a
// handle costs more than resetting one. A handle comes back reset, with no
// option and no pointer of the exchange left in it.
class EasyPool {
 public:
  EasyPool() = default;
  ~EasyPool();
  EasyPool(const EasyPool&) = delete;
  EasyPool& operator=(const EasyPool&) = delete;

  // A reset handle, or null when curl cannot make one.
  CURL* take();
  void give_back(CURL* easy) noexcept;

 private:
  static constexpr std::size_t kMostKept = 64;
  std::mutex mutex_;
  std::vector<CURL*> idle_;
};

}  // namespace velk::net
