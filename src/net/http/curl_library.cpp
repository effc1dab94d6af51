#include "net/http/curl_library.hpp"

#include <dlfcn.h>

#include <string>

#include "net/http/http_error.hpp"

namespace velk::net {
namespace {

HttpError cannot_load(const char* soname, const std::string& reason) {
  return HttpError(HttpErrorKind::Request,
                   std::string("the HTTP library ") + soname + " could not be loaded: " + reason);
}

template <class Function>
void look_up(void* library, const char* soname, const char* name, Function& slot) {
  void* found = dlsym(library, name);
  if (found == nullptr) throw cannot_load(soname, std::string("it has no function ") + name);
  slot = reinterpret_cast<Function>(found);
}

}  // namespace

CurlFunctions open_curl_library(const char* soname) {
  // Kept open once every function is found: curl's global state lives as
  // long as the process.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw cannot_load(soname, dlerror());
  CurlFunctions functions{};
  try {
    look_up(library, soname, "curl_global_init", functions.global_init);
    look_up(library, soname, "curl_global_sslset", functions.global_sslset);
    look_up(library, soname, "curl_easy_init", functions.easy_init);
    look_up(library, soname, "curl_easy_cleanup", functions.easy_cleanup);
    look_up(library, soname, "curl_easy_reset", functions.easy_reset);
    look_up(library, soname, "curl_easy_setopt", functions.easy_setopt);
    look_up(library, soname, "curl_easy_getinfo", functions.easy_getinfo);
    look_up(library, soname, "curl_easy_perform", functions.easy_perform);
    look_up(library, soname, "curl_easy_strerror", functions.easy_strerror);
    look_up(library, soname, "curl_multi_init", functions.multi_init);
    look_up(library, soname, "curl_multi_cleanup", functions.multi_cleanup);
    look_up(library, soname, "curl_multi_setopt", functions.multi_setopt);
    look_up(library, soname, "curl_multi_add_handle", functions.multi_add_handle);
    look_up(library, soname, "curl_multi_remove_handle", functions.multi_remove_handle);
    look_up(library, soname, "curl_multi_socket_action", functions.multi_socket_action);
    look_up(library, soname, "curl_multi_info_read", functions.multi_info_read);
    look_up(library, soname, "curl_slist_append", functions.slist_append);
    look_up(library, soname, "curl_slist_free_all", functions.slist_free_all);
    look_up(library, soname, "curl_url", functions.url);
    look_up(library, soname, "curl_url_cleanup", functions.url_cleanup);
    look_up(library, soname, "curl_url_get", functions.url_get);
    look_up(library, soname, "curl_url_set", functions.url_set);
    look_up(library, soname, "curl_free", functions.free);
    look_up(library, soname, "curl_getdate", functions.getdate);
  } catch (...) {
    dlclose(library);
    throw;
  }
  return functions;
}

const CurlFunctions& curl_functions() {
  static const CurlFunctions functions = open_curl_library(kCurlSoname);
  return functions;
}

}  // namespace velk::net
