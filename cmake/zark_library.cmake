# zark_library(NAME DIRS dir... [DEPS target...] [PRIVATE_DEPS target...])
# Collects every .cpp below the named source folders (non-recursive into other
# layers) into one static library. Adding a file to a folder needs no CMake edit.
function(zark_library name)
  cmake_parse_arguments(ZL "" "" "DIRS;DEPS;PRIVATE_DEPS;EXCLUDE_DIRS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ZL_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.c)
    foreach(ex IN LISTS ZL_EXCLUDE_DIRS)
      list(FILTER found EXCLUDE REGEX "/src/${dir}/${ex}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ZL_DEPS} PRIVATE ${ZL_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ZL_DEPS})
  endif()
endfunction()

# zark_test_tier(NAME DIR [SHARDS n] [NO_PIE] DEPS...): one GoogleTest executable per
# tier, built from every .cpp below tests/DIR. In the plain build each test is
# registered with CTest on its own. Under the sanitizers a process start costs
# about as much as a median test (the instrumented binary is large), so the
# tier runs instead as SHARDS long processes (GoogleTest's sharding: test i
# runs in shard i mod SHARDS), which CTest runs in parallel; a failed shard
# prints its failures and its sanitizer report. NO_PIE links that binary as a
# fixed-address program: the loader then has no millions of relocations to
# apply at each start (not for a tier on Qt, which needs its functions to
# have one address in the program and in its libraries).
function(zark_test_tier name dir)
  cmake_parse_arguments(ZT "NO_PIE" "SHARDS" "DEPS;ENV;PCH" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  # The generators of tests/support are compiled once for every tier.
  if(NOT TARGET zark_test_support)
    file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(zark_test_support OBJECT ${support})
    target_include_directories(zark_test_support PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zark_test_support PRIVATE zark_app)
    if(ZARK_SANITIZE)
      target_compile_definitions(zark_test_support PRIVATE ZARK_SANITIZER_BUILD=1)
    endif()
  endif()
  add_executable(${name} ${found} $<TARGET_OBJECTS:zark_test_support>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  # The tests' own files drive the optimised libraries; their own code (test
  # bodies, assertion macros) needs no heavy optimising, and -O1 compiles it in
  # about half the time of -O3. The numbers are those of the libraries (x86-64
  # doubles are the same at any level without fast-math).
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # With GCC the compiler cache needs the header's use visible in the
  # preprocessed text to cache files that use it (scripts/build sets its
  # sloppiness for precompiled headers).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fpch-preprocess)
  endif()
  # The headers nearly every test file includes are parsed once per tier.
  target_precompile_headers(${name} PRIVATE
      <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream>
      <functional> <memory> <random> <sstream> <string> <string_view> <vector> ${ZT_PCH})
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      ZARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZARK_TEST_TIER="${dir}")
  if(NOT ZARK_SANITIZE)
    set(props LABELS "${dir}")
    if(ZT_ENV)
      list(APPEND props ENVIRONMENT "${ZT_ENV}")
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${dir}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${props})
    return()
  endif()
  # Tests that run long only to reach a size take a smaller one here (what
  # they prove holds on it); the Release build checks the full sizes.
  target_compile_definitions(${name} PRIVATE ZARK_SANITIZER_BUILD=1)
  if(ZT_NO_PIE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  if(NOT ZT_SHARDS)
    set(ZT_SHARDS 1)
  endif()
  math(EXPR last "${ZT_SHARDS} - 1")
  foreach(i RANGE 0 ${last})
    set(test "${dir}.shard${i}of${ZT_SHARDS}")
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES LABELS "${dir}" TIMEOUT ${ZARK_SHARD_TIMEOUT}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZT_SHARDS};GTEST_SHARD_INDEX=${i};${ZT_ENV}")
  endforeach()
endfunction()
