# velk_link_self_contained(<executable> COMPONENTS <component libraries...>)
# Links an executable that maps no shared library but the C library's (libc,
# libm and the dynamic loader): the C++ runtime and the libraries the
# components use come from their static archives, and toml++'s compiled part
# from a source of the executable's own (TOML_IMPLEMENTATION). At start-up the
# dynamic loader maps each shared library, looks up its symbols in every
# library loaded before it and relocates its data: for the command's few
# milliseconds of work that cost about as much again as the work itself
# (libcrypto alone, bound at load, over a millisecond). libcurl is not
# among them: it is opened on first use (net/http/curl_library.hpp). The
# Python module and the tests keep the shared libraries.
function(velk_link_self_contained target)
  cmake_parse_arguments(ARG "" "" "COMPONENTS" ${ARGN})
  set(archives)
  foreach(name crypto yaml unistring re2 icuuc icudata)
    find_library(VELK_STATIC_${name} NAMES lib${name}.a REQUIRED)
    list(APPEND archives ${VELK_STATIC_${name}})
  endforeach()
  # One group, searched again until nothing more resolves: the components
  # refer to the archives and to one another in every order. The shared
  # libraries the components name come after the group, where --as-needed
  # leaves out those nothing refers to any more.
  list(JOIN ARG_COMPONENTS "," components)
  list(JOIN archives "," archive_list)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${components},${archive_list}>"
                        ${CMAKE_DL_LIBS} Threads::Threads)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
endfunction()
