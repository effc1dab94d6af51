#include "net/http/http_client.hpp"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/defer.hpp>
#include <asio/dispatch.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/system_error.hpp>
#include <optional>
#include <unordered_map>

#include "base/runtime/runtime.hpp"
#include "net/http/http_error.hpp"
#include "net/http/transfer.hpp"

namespace velk::net {

namespace {

// A socket curl asked the client to watch.
struct Watch {
  Watch(asio::io_context& context, int fd, bool owned_in) : descriptor(context, fd), owned(owned_in) {}
  asio::posix::stream_descriptor descriptor;
  bool owned;      // opened for curl by the client, closed when curl closes it
  int wanted = 0;  // CURL_POLL_IN and CURL_POLL_OUT bits
  bool reading = false;
  bool writing = false;
};

void initialise_curl_once() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw HttpError(HttpErrorKind::Request, "the HTTP library could not start");
}

}  // namespace

// The multi handle and everything curl drives through it. Every call into
// curl happens on the thread of its worker, which alone runs that I/O context
// (or in the destructor, once nothing else can): work from other threads is
// handed over to that context first.
struct HttpClient::State : std::enable_shared_from_this<HttpClient::State> {
  State(asio::io_context& context_in, const HttpClientOptions& options_in)
      : context(context_in), timer(context), options(options_in) {
    initialise_curl_once();
    multi = curl_multi_init();
    if (multi == nullptr) throw HttpError(HttpErrorKind::Request, "the HTTP client could not start");
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &State::on_socket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &State::on_timer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    if (options.max_kept_connections) {
      curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(*options.max_kept_connections));
    }
    for (const std::string& entry : options.connect_to) {
      curl_slist* appended = curl_slist_append(connect_to, entry.c_str());
      if (appended == nullptr) throw HttpError(HttpErrorKind::Request, "the HTTP client ran out of memory");
      connect_to = appended;
    }
  }

  ~State() {
    // No transfer is left (each one holds the state); this closes the
    // connections kept for reuse.
    curl_multi_cleanup(multi);
    curl_slist_free_all(connect_to);
  }

  void start(const std::shared_ptr<Transfer>& transfer) {
    CURL* easy = transfer->easy();
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &State::open_socket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &State::close_socket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    if (connect_to != nullptr) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connect_to);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      transfer->complete(
          std::make_exception_ptr(HttpError(HttpErrorKind::Request, "the HTTP client refused the request")));
      return;
    }
    transfers.emplace(easy, transfer);
    // Start at once rather than on the next turn of the timer.
    drive(CURL_SOCKET_TIMEOUT, 0);
  }

  // Ends an exchange that is still running, as when its task is cancelled.
  void abort(const std::shared_ptr<Transfer>& transfer) {
    const auto found = transfers.find(transfer->easy());
    if (found == transfers.end()) return;
    curl_multi_remove_handle(multi, transfer->easy());
    transfers.erase(found);
    transfer->complete(std::make_exception_ptr(asio::system_error(asio::error::operation_aborted)));
  }

  void drive(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(multi, socket, events, &running);
    finish_completed();
  }

  void finish_completed() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      const auto found = transfers.find(easy);
      if (found == transfers.end()) continue;
      std::shared_ptr<Transfer> transfer = std::move(found->second);
      transfers.erase(found);
      curl_multi_remove_handle(multi, easy);
      transfer->complete(transfer->outcome(code));
    }
  }

  void arm(const std::shared_ptr<Watch>& watch, curl_socket_t socket) {
    if ((watch->wanted & CURL_POLL_IN) && !watch->reading) {
      watch->reading = true;
      watch->descriptor.async_wait(asio::posix::descriptor_base::wait_read,
                                   [weak = weak_from_this(), watch, socket](asio::error_code error) {
                                     watch->reading = false;
                                     if (auto self = weak.lock())
                                       self->on_ready(watch, socket, error, CURL_POLL_IN, CURL_CSELECT_IN);
                                   });
    }
    if ((watch->wanted & CURL_POLL_OUT) && !watch->writing) {
      watch->writing = true;
      watch->descriptor.async_wait(asio::posix::descriptor_base::wait_write,
                                   [weak = weak_from_this(), watch, socket](asio::error_code error) {
                                     watch->writing = false;
                                     if (auto self = weak.lock())
                                       self->on_ready(watch, socket, error, CURL_POLL_OUT, CURL_CSELECT_OUT);
                                   });
    }
  }

  void on_ready(const std::shared_ptr<Watch>& watch, curl_socket_t socket, asio::error_code error, int poll,
                int select) {
    if (!error && (watch->wanted & poll)) drive(socket, select);
    // Waits are set up again as curl now wants them, unless the socket is gone.
    const auto found = watches.find(socket);
    if (found != watches.end() && found->second == watch) arm(watch, socket);
  }

  // What curl wants watched. A wait curl no longer wants is left to end by
  // itself (its end then drives nothing), which saves cancelling and setting
  // it up again on every turn of a kept-alive connection.
  static int on_socket(CURL*, curl_socket_t socket, int what, void* self_pointer, void*) {
    auto& self = *static_cast<State*>(self_pointer);
    auto found = self.watches.find(socket);
    if (what == CURL_POLL_REMOVE) {
      if (found == self.watches.end()) return 0;
      found->second->wanted = 0;
      if (!found->second->owned) {
        // A descriptor of curl's own: it stays open for curl.
        asio::error_code ignored;
        found->second->descriptor.cancel(ignored);
        found->second->descriptor.release();
        self.watches.erase(found);
      }
      return 0;
    }
    if (found == self.watches.end()) {
      found = self.watches.emplace(socket, std::make_shared<Watch>(self.context, socket, false)).first;
    }
    const std::shared_ptr<Watch> watch = found->second;
    watch->wanted = what;
    self.arm(watch, socket);
    return 0;
  }

  // curl's timer. Moving a kernel timer costs a system call each time, and
  // curl moves its deadline on nearly every call, mostly later (the time-out
  // of the newest request): the Asio timer is only brought forward, and when
  // it fires early it is set again for curl's current deadline.
  static int on_timer(CURLM*, long timeout_ms, void* self_pointer) {
    auto& self = *static_cast<State*>(self_pointer);
    if (timeout_ms < 0) {
      self.curl_deadline.reset();
      return 0;
    }
    self.curl_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (timeout_ms == 0) {
      // Due now: checked on the worker's next turn, without the kernel timer.
      asio::post(self.context, [weak = self.weak_from_this()] {
        if (auto state = weak.lock()) state->on_deadline();
      });
    } else if (!self.timer_armed || *self.curl_deadline < self.timer.expiry()) {
      self.arm_timer(*self.curl_deadline);
    }
    return 0;
  }

  void arm_timer(std::chrono::steady_clock::time_point when) {
    timer_armed = true;
    timer.expires_at(when);
    timer.async_wait([weak = weak_from_this()](asio::error_code error) {
      if (error) return;
      if (auto state = weak.lock()) {
        state->timer_armed = false;
        state->on_deadline();
      }
    });
  }

  void on_deadline() {
    if (!curl_deadline) return;
    if (*curl_deadline > std::chrono::steady_clock::now()) {
      if (!timer_armed || *curl_deadline < timer.expiry()) arm_timer(*curl_deadline);
      return;
    }
    curl_deadline.reset();
    drive(CURL_SOCKET_TIMEOUT, 0);
  }

  static curl_socket_t open_socket(void* self_pointer, curlsocktype, curl_sockaddr* address) {
    auto& self = *static_cast<State*>(self_pointer);
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    try {
      self.watches.insert_or_assign(fd, std::make_shared<Watch>(self.context, fd, true));
    } catch (...) {
      ::close(fd);
      return CURL_SOCKET_BAD;
    }
    return fd;
  }

  static int close_socket(void* self_pointer, curl_socket_t socket) {
    auto& self = *static_cast<State*>(self_pointer);
    const auto found = self.watches.find(socket);
    if (found == self.watches.end()) return ::close(socket);
    asio::error_code ignored;
    found->second->descriptor.close(ignored);
    self.watches.erase(found);
    return 0;
  }

  asio::io_context& context;
  std::shared_ptr<EasyPool> easy_pool = std::make_shared<EasyPool>();
  asio::steady_timer timer;
  bool timer_armed = false;
  // When curl wants to be called for its time-outs, if at all.
  std::optional<std::chrono::steady_clock::time_point> curl_deadline;
  HttpClientOptions options;
  CURLM* multi = nullptr;
  curl_slist* connect_to = nullptr;  // options.connect_to, for every transfer
  std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> transfers;
};

HttpClient::HttpClient(runtime::Runtime& runtime, const HttpClientOptions& options) {
  shards_.reserve(runtime.worker_count());
  for (std::size_t i = 0; i < runtime.worker_count(); ++i) {
    shards_.push_back(std::make_shared<State>(runtime.context(i), options));
  }
}

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpClient::State> HttpClient::shard_here() const {
  const asio::io_context* here = runtime::Runtime::current_context();
  for (const auto& shard : shards_) {
    if (&shard->context == here) return shard;
  }
  return shards_.front();
}

runtime::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  std::shared_ptr<State> state = shard_here();
  auto transfer = std::make_shared<Transfer>(std::move(request), state->options, state->easy_pool);
  co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
      [&](auto handler) {
        using Handler = decltype(handler);
        auto slot = asio::get_associated_cancellation_slot(handler);
        auto waiting = std::make_shared<Handler>(std::move(handler));
        // The outcome goes back to the task's own executor, as a
        // continuation of the worker's handler (on this thread when it is
        // free, without waking another); the transfer holds the state until then.
        transfer->complete = [waiting, state, slot](std::exception_ptr outcome) mutable {
          auto executor = asio::get_associated_executor(*waiting);
          asio::defer(executor, [waiting, slot, outcome]() mutable {
            if (slot.is_connected()) slot.clear();
            (*waiting)(outcome);
          });
        };
        if (slot.is_connected()) {
          slot.assign([weak_state = std::weak_ptr<State>(state),
                       weak_transfer = std::weak_ptr<Transfer>(transfer)](asio::cancellation_type) {
            auto cancelled_state = weak_state.lock();
            if (!cancelled_state) return;
            asio::dispatch(cancelled_state->context, [cancelled_state, weak_transfer] {
              if (auto cancelled = weak_transfer.lock()) cancelled_state->abort(cancelled);
            });
          });
        }
        asio::dispatch(state->context, [state, transfer] { state->start(transfer); });
      },
      asio::use_awaitable);
  co_return transfer->take_response();
}

}  // namespace velk::net
