#include "client/admin/query_path.hpp"

#include "client/auth/oauth_form.hpp"

namespace velk::client {

std::string path_with_query(std::string_view path,
                            std::initializer_list<std::pair<std::string_view, std::optional<std::string_view>>> pairs) {
  OAuthForm query;
  for (const auto& [name, value] : pairs) {
    if (value) query.add(name, *value);
  }
  const std::string text = query.take();
  return text.empty() ? std::string(path) : std::string(path) + "?" + text;
}

}  // namespace velk::client
