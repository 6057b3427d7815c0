# Helpers shared by every folder's CMakeLists.txt.

set(PE_WARNINGS -Wall -Wextra)
if(PE_WERROR)
  list(APPEND PE_WARNINGS -Werror)
endif()

# One precompiled header of Qt's headers, reused by every target.
set(PE_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <QtNetwork/QtNetwork>
  <vector> <string> <memory> <functional> <atomic> <mutex>)

function(pe_apply_common target)
  target_compile_options(${target} PRIVATE ${PE_WARNINGS})
endfunction()

# pe_add_library(<name> [DEPS <targets...>] [EXCLUDE <regex>])
# A static library made of every source in the calling folder (recursively),
# without the files whose path matches EXCLUDE (sources of build tools that
# live beside the library).
function(pe_add_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pe_apply_common(${name})
  if(TARGET pe_pch)
    target_precompile_headers(${name} REUSE_FROM pe_pch)
  endif()
endfunction()

# pe_add_test(<name> [DEPS <targets...>] [PROPERTIES <ctest props...>])
# A GoogleTest program of every source in the calling folder, linked with the
# shared test main, each test registered with CTest as its own process.
function(pe_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE pe_testsupport ${ARG_DEPS})
  pe_apply_common(${name})
  if(TARGET pe_pch)
    target_precompile_headers(${name} REUSE_FROM pe_pch)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "PE_BIN_DIR=${PE_BIN_DIR}" ${ARG_PROPERTIES})
endfunction()
