# Helpers shared by every folder's CMakeLists.txt.

# Designated initializers leave the members they skip at their defaults on
# purpose (the setting-group tables name only what a row needs).
set(PE_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# Clang's -Wall warns of two things GCC's does not, both on purpose here:
# the window classes hide the base window's Create and SetText (a dialog is
# made from its template; a banner's caption is not its window text), and
# the panels' row tables leave out the inner braces of their aggregates.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND PE_WARNINGS -Wno-overloaded-virtual -Wno-missing-braces)
endif()
# In a unity batch GCC takes every source for a header of the batch file and
# warns of a class whose member's type is local to that source, which is
# fine in a source of its own.
if(PE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND PE_WARNINGS -Wno-subobject-linkage)
endif()
if(PE_WERROR)
  list(APPEND PE_WARNINGS -Werror)
endif()

# Precompiled headers: two, made once and reused by every target, of the
# headers nearly every file includes (a header of all of Qt costs more to
# load than it saves): one for the libraries without windows, one with the
# widget headers for the window libraries and the tests (each also made
# without optimisation for the setting-table code, below). Each holder
# links as little of Qt as its users all link, so that every user's
# definitions include the holder's. <QObject> to <QCoreApplication> and
# <condition_variable> are the headers that, left out, were parsed again by
# the most batches (Clang's -ftime-trace over a cold build); with them a
# batch of a library without windows takes a quarter to a third less
# processor time.
set(PE_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QHash>
  <QObject> <QDateTime> <QDir> <QFile> <QFileInfo> <QThread> <QCoreApplication>
  <vector> <string> <memory> <functional> <atomic> <mutex> <condition_variable> <map>)
set(PE_PCH_UI_HEADERS <QWidget> <QPainter>)

# Clang writes the times of the header's input files into it and refuses a
# header whose inputs look newer; without them a header taken from the
# compile cache into another build folder is used as is. (Clang keeps the
# template instantiations in the header as well, -fpch-instantiate-templates,
# which CMake adds for it.)
set(PE_PCH_FLAGS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(PE_PCH_FLAGS "SHELL:-Xclang -fno-pch-timestamp")
endif()

# Setting-table code is compiled without optimisation (PE_TABLE_OPT): the
# simulated instruments' setting commands are mostly tables whose rows the
# compiler turns into many small functions and one large function that
# fills each table; optimising them cost about a tenth of the first
# start's processor time and gains nothing that shows (a row runs once per
# command). The model drivers are setting code of the same kind (a
# group's rows, its file keys, its block fields, the glue that calls the
# shared code): their exchanges run in the walkers of
# models/common/GroupOps.cpp, compiled once with optimisation, and the
# drivers' loads keep their targets without it. The other libraries of the
# program keep their optimisation: a library without it can hand the
# linker its unoptimised copies of the inline functions it shares with the
# others, and so the panels' batch copy took twice as long
# (docs/building.md).
set(PE_TABLE_OPT -O0)

# A holder whose header is made without optimisation serves the table
# libraries: a precompiled header must be made with the optimisation of the
# sources that use it.
function(pe_make_pch_holder name qt opt)
  add_library(${name} STATIC "${CMAKE_BINARY_DIR}/pe_pch.cpp")
  target_link_libraries(${name} PUBLIC ${qt})
  target_compile_options(${name} PRIVATE ${opt} ${PE_PCH_FLAGS})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

function(pe_make_pch_holders)
  file(WRITE "${CMAKE_BINARY_DIR}/pe_pch.cpp" "// precompiled header holder\n")
  pe_make_pch_holder(pe_pch_core Qt6::Core "" ${PE_PCH_HEADERS})
  pe_make_pch_holder(pe_pch_ui Qt6::Widgets "" ${PE_PCH_HEADERS} ${PE_PCH_UI_HEADERS})
  pe_make_pch_holder(pe_pch_core_tables Qt6::Core "${PE_TABLE_OPT}" ${PE_PCH_HEADERS})
  pe_make_pch_holder(pe_pch_ui_tables Qt6::Widgets "${PE_TABLE_OPT}" ${PE_PCH_HEADERS} ${PE_PCH_UI_HEADERS})
endfunction()

# Test code is compiled without optimisation: it runs once per test, while
# optimising it cost about a third more compile time (docs/building.md).
# The libraries under test keep their optimisation. The test programs have
# a precompiled header of their own, made with the same flag, that also
# holds GoogleTest.
set(PE_TEST_OPT -O0)

function(pe_make_test_pch_holder)
  add_library(pe_pch_test STATIC "${CMAKE_BINARY_DIR}/pe_pch.cpp")
  target_link_libraries(pe_pch_test PUBLIC Qt6::Widgets GTest::gtest)
  target_compile_options(pe_pch_test PRIVATE ${PE_TEST_OPT} ${PE_PCH_FLAGS})
  target_precompile_headers(pe_pch_test PRIVATE
    ${PE_PCH_HEADERS} ${PE_PCH_UI_HEADERS} <gtest/gtest.h>)
endfunction()

# pe_apply_pch(<target> [UI|TEST] [TABLES])
# TABLES: the target's code is setting tables, compiled with PE_TABLE_OPT.
function(pe_apply_pch target)
  cmake_parse_arguments(ARG "UI;TEST;TABLES" "" "" ${ARGN})
  set(suffix "")
  if(ARG_TABLES)
    target_compile_options(${target} PRIVATE ${PE_TABLE_OPT})
    set(suffix "_tables")
  endif()
  if(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM pe_pch_test)
  elseif(ARG_UI)
    target_precompile_headers(${target} REUSE_FROM pe_pch_ui${suffix})
  else()
    target_precompile_headers(${target} REUSE_FROM pe_pch_core${suffix})
  endif()
endfunction()

function(pe_apply_common target)
  target_compile_options(${target} PRIVATE ${PE_WARNINGS})
endfunction()

# Test code: the warnings, without optimisation.
function(pe_apply_test_flags target)
  pe_apply_common(${target})
  target_compile_options(${target} PRIVATE ${PE_TEST_OPT})
endfunction()

# pe_add_library(<name> [UI] [TABLES] [BATCH <n>] SOURCES <files...> [DEPS <targets...>])
# A static library of the named sources of the calling folder, linked with
# the named libraries (lower layers only: scripts/check-layers). UI: a
# library with windows. TABLES: a library of setting tables, compiled
# without optimisation (PE_TABLE_OPT above). BATCH: the sources of a unity
# batch, where the library's local names allow more than the default
# (PE_UNITY_WIDE_BATCH).
function(pe_add_library name)
  cmake_parse_arguments(ARG "UI;TABLES" "BATCH" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_BATCH)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pe_apply_common(${name})
  set(kind "")
  if(ARG_UI)
    list(APPEND kind UI)
  endif()
  if(ARG_TABLES)
    list(APPEND kind TABLES)
  endif()
  pe_apply_pch(${name} ${kind})
endfunction()

# pe_model_driver(<library>): a model family's driver library (pe_<folder>,
# src/models/<folder>, registered by Register<FOLDER>Tables in
# Register<FOLDER>.h). The suites that run over every family (the drivers'
# contracts, the fuzz targets, the settings-file values, the drivers'
# tables of the tests above the drivers) take their drivers from this list
# (pe_model_drivers), so a family is in each of them from its own folder.
function(pe_model_driver name)
  set_property(GLOBAL APPEND PROPERTY PE_MODEL_DRIVERS ${name})
endfunction()

# pe_model_drivers(<variable>): the model driver libraries, in the order
# their folders were added.
function(pe_model_drivers out)
  get_property(drivers GLOBAL PROPERTY PE_MODEL_DRIVERS)
  set(${out} ${drivers} PARENT_SCOPE)
endfunction()

# pe_add_test(<name> [THREADED [UNTHREADED <suites...>]] [DEPS <targets...>]
#             [PROPERTIES <ctest props...>])
# A GoogleTest program of every source directly in the calling folder, linked with the
# shared test main, each test registered with CTest as its own process.
# THREADED: its tests run the program's threads (a connect, a measurement,
# the auto-range thread, the window's workers, the simulator as a process,
# the instrument library's and the framework's threads); they carry the
# CTest label "threaded", which the ThreadSanitizer run takes
# (scripts/sanitize tsan) and whose programs target pe_threaded_tests
# builds. UNTHREADED: GoogleTest patterns of suites of such a program that
# the label leaves out (the caller says why).
function(pe_add_test name)
  cmake_parse_arguments(ARG "THREADED" "" "DEPS;PROPERTIES;UNTHREADED" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE pe_testsupport ${ARG_DEPS})
  pe_apply_test_flags(${name})
  pe_apply_pch(${name} TEST)
  set(properties TIMEOUT 120 ${ARG_PROPERTIES})
  # A sanitizer build runs several times slower: its tests get longer
  # bounds (PE_TEST_TIMEOUT_SCALE, cmake/PeSanitizers.cmake).
  list(FIND properties TIMEOUT at)
  while(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET properties ${value_at} timeout)
    math(EXPR timeout "${timeout} * ${PE_TEST_TIMEOUT_SCALE}")
    list(REMOVE_AT properties ${at} ${value_at})
    set(scaled_timeout ${timeout})
    list(FIND properties TIMEOUT at)
  endwhile()
  math(EXPR discovery_timeout "60 * ${PE_TEST_TIMEOUT_SCALE}")
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout})
  set(properties TIMEOUT ${scaled_timeout} ENVIRONMENT "PE_BIN_DIR=${PE_BIN_DIR}" ${properties})
  if(NOT ARG_THREADED)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
    return()
  endif()
  add_dependencies(pe_threaded_tests ${name})
  if(NOT ARG_UNTHREADED)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties} LABELS threaded)
    return()
  endif()
  string(JOIN ":" unthreaded ${ARG_UNTHREADED})
  gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${unthreaded}" PROPERTIES ${properties} LABELS threaded)
  gtest_discover_tests(${name} ${discovery} TEST_FILTER "${unthreaded}" PROPERTIES ${properties})
endfunction()
