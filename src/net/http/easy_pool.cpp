#include "net/http/easy_pool.hpp"

namespace velk::net {

EasyPool::~EasyPool() {
  for (CURL* easy : idle_) curl_easy_cleanup(easy);
}

CURL* EasyPool::take() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!idle_.empty()) {
      CURL* easy = idle_.back();
      idle_.pop_back();
      return easy;
    }
  }
  return curl_easy_init();
}

void EasyPool::give_back(CURL* easy) noexcept {
  curl_easy_reset(easy);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (idle_.size() < kMostKept) {
      try {
        idle_.push_back(easy);
        return;
      } catch (...) {
      }
    }
  }
  curl_easy_cleanup(easy);
}

}  // namespace velk::net
