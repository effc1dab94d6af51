#include "cli/json_document_output.hpp"

#include <iostream>

namespace velk::cli {

void print_json_line(const std::string& text) { std::cout << text << "\n" << std::flush; }

}  // namespace velk::cli
