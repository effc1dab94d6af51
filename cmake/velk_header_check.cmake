# The header check: every header under src/ compiled alone, in a translation
# unit that holds nothing but its include line, with the include paths,
# definitions and options of the library it belongs to. A header that leans on
# an include its users happen to make first fails here. Not part of `all`:
# build the target velk_header_check (`make check-headers`).
#
# The units are compiled (not merely parsed) so that ninja and ccache skip the
# unchanged ones on the next run; a unit of declarations alone makes an almost
# empty object.
add_custom_target(velk_header_check)

# velk_check_headers(<folder>)
# Checks the headers under src/<folder> with the flags of the library
# velk_<folder>. The library itself is not built first: only its usage
# requirements are read.
function(velk_check_headers folder)
  set(library velk_${folder})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  set(units)
  foreach(header ${headers})
    file(RELATIVE_PATH include_path ${PROJECT_SOURCE_DIR}/src ${header})
    set(unit ${CMAKE_BINARY_DIR}/header_check/${include_path}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${include_path}\"\n")
    list(APPEND units ${unit})
  endforeach()

  set(target ${library}_header_check)
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${units})
  # Our headers as ordinary includes, the outside libraries' as system ones,
  # as the library itself sees them: their warnings are not ours to fix.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${target} SYSTEM PRIVATE
    $<FILTER:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,EXCLUDE,^${PROJECT_SOURCE_DIR}/src$>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
  # One header a unit: a batch would let one header's includes serve the next.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  add_dependencies(velk_header_check ${target})
endfunction()

# Every folder of src/ that has its library in this build (src/python has
# velk_python when the module or its probes are built).
file(GLOB source_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
foreach(folder ${source_folders})
  if(TARGET velk_${folder})
    velk_check_headers(${folder})
  endif()
endforeach()
