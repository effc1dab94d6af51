// The libcurl functions this code calls, defined here with curl.h's own
// declarations: each forwards to libcurl's through the table that
// curl_library.cpp fills on the first call, so the callers keep curl's API
// and no link to libcurl is needed. Built with hidden visibility, these names
// stay inside the executable or extension module that holds them.
//
// curl.h defines the three-argument option setters as macros; the
// parenthesised names below keep them from expanding.

#include <cstdarg>

#include "net/http/curl_library.hpp"

namespace {

using velk::net::curl_functions;

using AnyFunction = void (*)();

// Passes on the value after a curl option (of an easy or a multi handle) as
// the type the option's number encodes, as curl itself reads it.
template <class Setter, class Handle, class Option>
auto forward_option(Setter setter, Handle handle, Option option, va_list values) {
  const long number = option;
  if (number < CURLOPTTYPE_OBJECTPOINT) return setter(handle, option, va_arg(values, long));
  if (number < CURLOPTTYPE_FUNCTIONPOINT) return setter(handle, option, va_arg(values, void*));
  if (number < CURLOPTTYPE_OFF_T) return setter(handle, option, va_arg(values, AnyFunction));
  if (number < CURLOPTTYPE_BLOB) return setter(handle, option, va_arg(values, curl_off_t));
  return setter(handle, option, va_arg(values, void*));
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) { return curl_functions().global_init(flags); }

CURLsslset curl_global_sslset(curl_sslbackend id, const char* name, const curl_ssl_backend*** avail) {
  return curl_functions().global_sslset(id, name, avail);
}

CURL* curl_easy_init(void) { return curl_functions().easy_init(); }

void curl_easy_cleanup(CURL* easy) { curl_functions().easy_cleanup(easy); }

void curl_easy_reset(CURL* easy) { curl_functions().easy_reset(easy); }

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  va_list values;
  va_start(values, option);
  const CURLcode code = forward_option(curl_functions().easy_setopt, easy, option, values);
  va_end(values);
  return code;
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  // Every kind of information is written through a pointer.
  va_list values;
  va_start(values, info);
  const CURLcode code = curl_functions().easy_getinfo(easy, info, va_arg(values, void*));
  va_end(values);
  return code;
}

CURLcode curl_easy_perform(CURL* easy) { return curl_functions().easy_perform(easy); }

const char* curl_easy_strerror(CURLcode code) { return curl_functions().easy_strerror(code); }

CURLM* curl_multi_init(void) { return curl_functions().multi_init(); }

CURLMcode curl_multi_cleanup(CURLM* multi) { return curl_functions().multi_cleanup(multi); }

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
  va_list values;
  va_start(values, option);
  const CURLMcode code = forward_option(curl_functions().multi_setopt, multi, option, values);
  va_end(values);
  return code;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { return curl_functions().multi_add_handle(multi, easy); }

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return curl_functions().multi_remove_handle(multi, easy);
}

CURLMcode curl_multi_socket_action(CURLM* multi, curl_socket_t socket, int events, int* running) {
  return curl_functions().multi_socket_action(multi, socket, events, running);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) { return curl_functions().multi_info_read(multi, left); }

curl_slist* curl_slist_append(curl_slist* list, const char* text) { return curl_functions().slist_append(list, text); }

void curl_slist_free_all(curl_slist* list) { curl_functions().slist_free_all(list); }

CURLU* curl_url(void) { return curl_functions().url(); }

void curl_url_cleanup(CURLU* url) { curl_functions().url_cleanup(url); }

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** value, unsigned int flags) {
  return curl_functions().url_get(url, part, value, flags);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* value, unsigned int flags) {
  return curl_functions().url_set(url, part, value, flags);
}

void curl_free(void* pointer) { curl_functions().free(pointer); }

time_t curl_getdate(const char* text, const time_t* unused) { return curl_functions().getdate(text, unused); }

}  // extern "C"
