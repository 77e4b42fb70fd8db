# The project's one way to declare a library.
#
#   zorvik_library(NAME [SHARED] [HEADLESS] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#
# - Static and position-independent unless SHARED (it is linked into the
#   module's shared library); a shared library gets its export header,
#   <folder>/<name in lower case>_export.h, in the build tree.
# - Includes are rooted: the source tree and its platform/ folder, so that a
#   header is named by its folder wherever it is included
#   ("components/DataSet.h", "appserver/DemoUsers.h").
# - QString is never built from or turned into 8-bit text by accident.
# - Every dependency must already be a target: folders are added in layer
#   order, so a dependency on a layer above, or on a target that does not
#   exist, stops the configure step instead of failing at link time.
# - HEADLESS: the library runs without a screen; nothing it links, however
#   indirectly, may bring Qt Widgets (scripts/check-layers.sh checks it).
# - The library's sources are written to the build tree's layer map
#   (library, source, "headless" or nothing), in the order the libraries are
#   declared: the layers bottom up. scripts/check-layers.sh takes the layers
#   from it and checks every link and include against them. Every library of
#   the project, however declared, is listed in the build tree's
#   libraries.tsv (library, folder), so that the check also finds one that
#   is missing from the map.

# ZORVIK_ASSERTS keeps Q_ASSERT and assert() in an optimised build (the
# sanitizer preset sets it): the rules they state are checked where the
# tests run, at no cost to the builds that are measured. The flags come
# after the build type's -DNDEBUG and Qt's -DQT_NO_DEBUG and undo them.
option(ZORVIK_ASSERTS "Keep Q_ASSERT and assert() in optimised builds" OFF)
if(ZORVIK_ASSERTS)
  add_compile_options(-UNDEBUG -UQT_NO_DEBUG)
  add_compile_definitions(ZORVIK_ASSERTS=1)
endif()

set(ZORVIK_INCLUDE_ROOTS
  ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform
  ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/platform)
set(ZORVIK_LAYER_MAP ${PROJECT_BINARY_DIR}/layer-map.tsv)
file(WRITE ${ZORVIK_LAYER_MAP} "")
set(ZORVIK_LIBRARIES ${PROJECT_BINARY_DIR}/libraries.tsv)

# Every library target of `dir` and the folders below it, once all are added.
function(zorvik_list_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "_LIBRARY$")
      cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE folder)
      file(APPEND ${ZORVIK_LIBRARIES} "${target}\t${folder}\n")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zorvik_list_libraries(${sub})
  endforeach()
endfunction()
function(zorvik_write_libraries)
  file(WRITE ${ZORVIK_LIBRARIES} "")
  zorvik_list_libraries(${PROJECT_SOURCE_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zorvik_write_libraries)

function(zorvik_require_targets owner)
  foreach(dep IN LISTS ARGN)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${owner}: ${dep} is not a target of a layer below it (or of a package found)")
    endif()
  endforeach()
endfunction()

function(zorvik_library name)
  cmake_parse_arguments(PARSE_ARGV 1 L "SHARED;HEADLESS" "" "SOURCES;DEPS;PRIVATE_DEPS")
  zorvik_require_targets(${name} ${L_DEPS} ${L_PRIVATE_DEPS})
  if(L_SHARED)
    add_library(${name} SHARED ${L_SOURCES})
    string(TOLOWER ${name} lower)
    string(TOUPPER ${name} upper)
    generate_export_header(${name} BASE_NAME ${upper}
      EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${lower}_export.h)
  else()
    add_library(${name} STATIC ${L_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_include_directories(${name} PUBLIC ${ZORVIK_INCLUDE_ROOTS})
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  set(headless "")
  if(L_HEADLESS)
    set(headless headless)
  endif()
  foreach(source IN LISTS L_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    file(APPEND ${ZORVIK_LAYER_MAP} "${name}\t${path}\t${headless}\n")
  endforeach()
endfunction()
