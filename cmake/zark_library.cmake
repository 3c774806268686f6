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

# zark_test_tier(NAME DIR DEPS...): one GoogleTest executable per tier, built from
# every .cpp below tests/DIR, each test registered with CTest on its own.
function(zark_test_tier name dir)
  cmake_parse_arguments(ZT "" "" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name} ${found} ${support})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      ZARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZARK_TEST_TIER="${dir}")
  set(props LABELS "${dir}")
  if(ZT_ENV)
    list(APPEND props ENVIRONMENT "${ZT_ENV}")
  endif()
  gtest_discover_tests(${name}
      TEST_PREFIX "${dir}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${props})
endfunction()
