#include "net/http/transfer.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/x509_vfy.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

#include "net/http/http_error.hpp"

namespace velk::net {

namespace {

template <class Value>
void set_option(CURL* easy, CURLoption option, Value value) {
  if (curl_easy_setopt(easy, option, value) != CURLE_OK) {
    throw HttpError(HttpErrorKind::Request, "the HTTP client refused an option of the request");
  }
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The scheme alone decides, read without parsing the whole URL (curl parses
// it once, when the transfer starts): "https://" in any letter case.
bool negotiates_http2(std::string_view url) {
  constexpr std::string_view kHttps = "https://";
  return url.size() >= kHttps.size() && strncasecmp(url.data(), kHttps.data(), kHttps.size()) == 0;
}

const char* version_text(long version) {
  switch (version) {
    case CURL_HTTP_VERSION_1_0: return "HTTP/1.0";
    case CURL_HTTP_VERSION_2_0: return "HTTP/2";
    case CURL_HTTP_VERSION_3: return "HTTP/3";
    default: return "HTTP/1.1";
  }
}

bool names_content_type(const std::vector<HttpHeader>& headers) {
  return std::any_of(headers.begin(), headers.end(),
                     [](const HttpHeader& header) { return strcasecmp(header.name.c_str(), "content-type") == 0; });
}

}  // namespace

Transfer::Transfer(HttpRequest request, const HttpClientOptions& options, std::shared_ptr<EasyPool> pool)
    : pool_(std::move(pool)), request_(std::move(request)) {
  easy_ = pool_->take();
  if (easy_ == nullptr) throw HttpError(HttpErrorKind::Request, "the HTTP client could not make a handle");
  try {
    configure(options);
  } catch (...) {
    release();
    throw;
  }
}

void Transfer::configure(const HttpClientOptions& options) {
  set_option(easy_, CURLOPT_PRIVATE, this);
  set_option(easy_, CURLOPT_ERRORBUFFER, error_text_);
  set_option(easy_, CURLOPT_NOSIGNAL, 1L);
  set_option(easy_, CURLOPT_URL, request_.url.c_str());
  set_option(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  set_option(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeout.count()));
  set_option(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.connect_timeout.count()));
  set_option(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.max_response_bytes));
  // HTTP/2 requests to one host share its connection rather than opening
  // more. Only TLS negotiates HTTP/2: to a plain-http host, waiting to learn
  // whether the first connection multiplexes would hold a burst of requests
  // behind the first reply.
  if (negotiates_http2(request_.url)) set_option(easy_, CURLOPT_PIPEWAIT, 1L);
  if (options.ca_file) set_option(easy_, CURLOPT_CAINFO, options.ca_file->c_str());
  set_option(easy_, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  set_option(easy_, CURLOPT_HEADERDATA, this);
  set_option(easy_, CURLOPT_WRITEFUNCTION, &Transfer::on_write);
  set_option(easy_, CURLOPT_WRITEDATA, this);
  set_body();
  if (!request_.may_resend) {
    // Called before each sending of the request, on a new connection or a
    // kept one: a second call is libcurl sending it again by itself (after
    // a kept connection closed without a reply, or an HTTP/2 stream the
    // server refused).
    set_option(easy_, CURLOPT_PREREQFUNCTION, &Transfer::on_request_start);
    set_option(easy_, CURLOPT_PREREQDATA, this);
  }
  for (const HttpHeader& header : request_.headers) {
    // curl leaves out a header whose value is blank; "name;" is its way of
    // sending one with an empty value.
    const bool blank = header.value.view().find_first_not_of(" \t") == std::string_view::npos;
    std::string line = header.name + (blank ? ";" : ": ");
    if (!blank) line.append(header.value.view());
    curl_slist* appended = curl_slist_append(header_list_, line.c_str());
    OPENSSL_cleanse(line.data(), line.size());
    if (appended == nullptr) throw HttpError(HttpErrorKind::Request, "the HTTP client ran out of memory");
    header_list_ = appended;
  }
  // No waiting for "100 Continue" before a large body.
  header_list_ = curl_slist_append(header_list_, "Expect:");
  // A body goes with the content type its request names, or none: not
  // curl's form type.
  if (!std::holds_alternative<std::monostate>(request_.body) && !names_content_type(request_.headers)) {
    header_list_ = curl_slist_append(header_list_, "Content-Type:");
  }
  set_option(easy_, CURLOPT_HTTPHEADER, header_list_);
}

Transfer::~Transfer() { release(); }

void Transfer::release() noexcept {
  pool_->give_back(easy_);
  for (curl_slist* item = header_list_; item != nullptr; item = item->next) {
    OPENSSL_cleanse(item->data, std::strlen(item->data));
  }
  curl_slist_free_all(header_list_);
  if (auto* text = std::get_if<std::string>(&request_.body)) OPENSSL_cleanse(text->data(), text->size());
  if (body_file_ >= 0) close(body_file_);
}

void Transfer::set_body() {
  const std::string& method = request_.method;
  if (std::holds_alternative<std::monostate>(request_.body)) {
    if (method == "GET") {
      set_option(easy_, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      set_option(easy_, CURLOPT_NOBODY, 1L);
    } else {
      set_option(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return;
  }
  set_option(easy_, CURLOPT_POST, 1L);
  if (method != "POST") set_option(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (const auto* text = std::get_if<std::string>(&request_.body)) {
    body_size_ = text->size();
    set_option(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_size_));
    set_option(easy_, CURLOPT_POSTFIELDS, text->data());
  } else if (const auto* pulled = std::get_if<PulledBody>(&request_.body)) {
    body_size_ = pulled->length.value_or(0);
    const curl_off_t announced = pulled->length ? static_cast<curl_off_t>(*pulled->length) : -1;
    set_option(easy_, CURLOPT_POSTFIELDSIZE_LARGE, announced);
    set_option(easy_, CURLOPT_READFUNCTION, &Transfer::on_read);
    set_option(easy_, CURLOPT_READDATA, this);
  } else {
    const FileRegion& region = std::get<FileRegion>(request_.body);
    body_file_ = open(region.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (body_file_ < 0) {
      throw HttpError(HttpErrorKind::Request,
                      "cannot open the request body file " + region.path + ": " + std::strerror(errno));
    }
    body_size_ = region.length;
    set_option(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_size_));
    set_option(easy_, CURLOPT_READFUNCTION, &Transfer::on_read);
    set_option(easy_, CURLOPT_READDATA, this);
  }
  if (request_.on_upload_progress) {
    set_option(easy_, CURLOPT_NOPROGRESS, 0L);
    set_option(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    set_option(easy_, CURLOPT_XFERINFODATA, this);
  }
}

std::size_t Transfer::on_header(char* data, std::size_t, std::size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  const std::string_view line(data, count);
  // A new status line starts the headers of another response (after an
  // interim "100 Continue").
  if (line.substr(0, 5) == "HTTP/") {
    transfer.response_.headers.clear();
    return count;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return count;
  transfer.response_.headers.emplace_back(std::string(line.substr(0, colon)),
                                          std::string(trim_blanks(line.substr(colon + 1))));
  return count;
}

std::size_t Transfer::on_write(char* data, std::size_t, std::size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  if (count > transfer.request_.max_response_bytes - transfer.received_) {
    transfer.body_over_cap_ = true;
    return 0;
  }
  transfer.received_ += count;
  long status = 0;
  curl_easy_getinfo(transfer.easy_, CURLINFO_RESPONSE_CODE, &status);
  if (transfer.request_.on_body_piece && status >= 200 && status <= 299) {
    try {
      if (transfer.request_.on_response_head && !transfer.head_reported_) {
        transfer.head_reported_ = true;
        transfer.request_.on_response_head(static_cast<int>(status), transfer.response_.headers);
      }
      transfer.request_.on_body_piece(std::string_view(data, count));
    } catch (...) {
      transfer.callback_failure_ = std::current_exception();
      return 0;
    }
  } else {
    transfer.response_.body.append(data, count);
  }
  return count;
}

std::size_t Transfer::on_read(char* buffer, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  if (auto* pulled = std::get_if<PulledBody>(&transfer.request_.body)) {
    try {
      const std::size_t got = pulled->read(buffer, size * count);
      transfer.body_read_ += got;
      return got;
    } catch (const std::exception& failure) {
      const std::string_view text = failure.what();
      transfer.body_file_failure_ = text.empty() ? "the body source failed" : text;
      return CURL_READFUNC_ABORT;
    }
  }
  const FileRegion& region = std::get<FileRegion>(transfer.request_.body);
  const std::uint64_t left = transfer.body_size_ - transfer.body_read_;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, size * count));
  if (wanted == 0) return 0;
  const ssize_t got =
      pread(transfer.body_file_, buffer, wanted, static_cast<off_t>(region.offset + transfer.body_read_));
  if (got <= 0) {
    transfer.body_file_failure_ = got < 0 ? std::strerror(errno) : "the file ended before the region did";
    return CURL_READFUNC_ABORT;
  }
  transfer.body_read_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

int Transfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t upload_now) {
  auto& transfer = *static_cast<Transfer*>(self);
  const auto sent = static_cast<std::uint64_t>(upload_now);
  if (sent == transfer.progress_reported_) return 0;
  transfer.progress_reported_ = sent;
  try {
    transfer.request_.on_upload_progress(sent, transfer.body_size_);
  } catch (...) {
    transfer.callback_failure_ = std::current_exception();
    return 1;
  }
  return 0;
}

int Transfer::on_request_start(void* self, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(self);
  if (transfer.request_started_) {
    transfer.resend_refused_ = true;
    return CURL_PREREQFUNC_ABORT;
  }
  transfer.request_started_ = true;
  return CURL_PREREQFUNC_OK;
}

bool Transfer::connected() const {
  // Past the connection phase (TLS handshake included), on a new connection
  // or a reused one: the request has gone out, or was about to.
  long request_bytes = 0;
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(easy_, CURLINFO_REQUEST_SIZE, &request_bytes);
  curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  return request_bytes > 0 || pretransfer > 0;
}

std::exception_ptr Transfer::outcome(CURLcode code) {
  if (callback_failure_) return callback_failure_;
  if (code == CURLE_OK) {
    long status = 0;
    long version = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy_, CURLINFO_HTTP_VERSION, &version);
    response_.status = static_cast<int>(status);
    response_.http_version = version_text(version);
    return nullptr;
  }
  const std::string text = error_text_[0] != '\0' ? std::string(error_text_) : curl_easy_strerror(code);
  const auto fail = [&](HttpErrorKind kind, const std::string& message) {
    return std::make_exception_ptr(HttpError(kind, message));
  };
  // A body curl reads through the read callback (pulled, or a file region)
  // cannot be rewound: curl's resend of it fails before it would start
  // again, whatever the request allows.
  if (resend_refused_ || code == CURLE_SEND_FAIL_REWIND) {
    return fail(HttpErrorKind::NotResent,
                "the server closed the kept connection without a reply; the request is not sent again");
  }
  if (body_over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    return std::make_exception_ptr(HttpError(
        HttpErrorKind::BodyTooLarge, "response body exceeded " + std::to_string(request_.max_response_bytes) + " bytes",
        static_cast<int>(status)));
  }
  if (!body_file_failure_.empty()) {
    const bool pulled = std::holds_alternative<PulledBody>(request_.body);
    return fail(
        HttpErrorKind::Request,
        (pulled ? "cannot read the request body: " : "cannot read the request body file: ") + body_file_failure_);
  }
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return fail(connected() ? HttpErrorKind::Timeout : HttpErrorKind::Connect, text);
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SSL_CONNECT_ERROR: return fail(HttpErrorKind::Connect, text);
    case CURLE_PEER_FAILED_VERIFICATION: {
      long verify = X509_V_OK;
      curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &verify);
      // The chain was trusted, so what failed is the name check (curl's own
      // check of the name reports the unspecified result).
      const bool name_only = verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
                             verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH;
      return fail(name_only ? HttpErrorKind::HostNameMismatch : HttpErrorKind::BadCertificate, text);
    }
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2_STREAM: {
      // An informational head (100 Continue) is no reply yet.
      long status = 0;
      curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
      if (status < 200) return fail(HttpErrorKind::Closed, text);
      return std::make_exception_ptr(HttpError(HttpErrorKind::BodyCut, text, static_cast<int>(status)));
    }
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_SSL_CACERT_BADFILE: return fail(HttpErrorKind::Request, text);
    default: return fail(HttpErrorKind::Protocol, text);
  }
}

}  // namespace velk::net
