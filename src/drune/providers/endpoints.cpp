#include "drune/providers/endpoints.hpp"

#include "base/text/percent_encoding.hpp"

namespace velk::drune {

std::string gemini_endpoint(std::string_view base_url, std::string_view model, std::string_view method) {
  std::string url(base_url);
  url += "/v1beta/models/";
  text::append_percent_encoded_segment(url, model);
  url += ':';
  url += method;
  return url;
}

std::string vertex_endpoint(std::string_view base_url, std::string_view project, std::string_view location,
                            std::string_view model, std::string_view method) {
  std::string url(base_url);
  url += "/v1/projects/";
  text::append_percent_encoded_segment(url, project);
  url += "/locations/";
  text::append_percent_encoded_segment(url, location);
  url += "/publishers/google/models/";
  text::append_percent_encoded_segment(url, model);
  url += ':';
  url += method;
  return url;
}

}  // namespace velk::drune
