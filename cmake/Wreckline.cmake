# wl_library(NAME folder [PUBLIC deps...] [PRIVATE deps...]): one static library per
# source folder. Sources are every .cpp in the folder, so adding a file needs no
# CMake edit.
#
# Each library exposes only its own folder: its include root is a folder of its
# own in the build tree holding one link to src/<folder>, so `#include
# "race/Countdown.h"` resolves only in code that links wl_race. A wrong arrow
# therefore fails the compile. PUBLIC deps are the libraries its headers include;
# PRIVATE deps are those only its sources include.
function(wl_library name folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)

  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)

  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()

# wl_test(NAME folder DEPS ...): one GoogleTest executable per test folder.
function(wl_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} wl_testsupport wl_testmain GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    WL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    WL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
