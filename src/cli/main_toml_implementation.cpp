// toml++'s compiled part, built into the command itself so that it needs no
// libtomlplusplus (velk_link_self_contained in cmake/). The rest of the code
// uses toml++ as a compiled library, as its pkg-config flags set it up; the
// Python module and the tests take this part from the shared library.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
