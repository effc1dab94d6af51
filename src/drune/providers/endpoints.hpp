#pragma once

// The endpoint URLs of the Gemini and Vertex AI clients. The base URL and the
// method are inserted as they are; the model, project and location are
// percent-encoded (every byte but ASCII letters, digits, "-", ".", "_" and
// "~" as "%" and two upper-case hexadecimal digits).

#include <string>
#include <string_view>

namespace velk::drune {

// base + "/v1beta/models/" + model + ":" + method.
std::string gemini_endpoint(std::string_view base_url, std::string_view model, std::string_view method);

// base + "/v1/projects/" + project + "/locations/" + location +
// "/publishers/google/models/" + model + ":" + method.
std::string vertex_endpoint(std::string_view base_url, std::string_view project, std::string_view location,
                            std::string_view model, std::string_view method);

}  // namespace velk::drune
