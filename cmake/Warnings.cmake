# Every target of ours calls zarn_target_defaults so warnings and sanitizers
# are the same everywhere; third-party headers come in as SYSTEM and stay quiet.
add_library(zarn_options INTERFACE)
target_compile_options(zarn_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZARN_WERROR)
  target_compile_options(zarn_options INTERFACE -Werror)
endif()
# Debug information is compressed: a debug build's objects and test
# programs are a few times smaller on disk and link faster.
target_compile_options(zarn_options INTERFACE $<$<CONFIG:Debug>:-gz>)
target_link_options(zarn_options INTERFACE $<$<CONFIG:Debug>:-gz>)
if(ZARN_SANITIZE)
  target_compile_options(zarn_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zarn_options INTERFACE -fsanitize=address,undefined)
  # A sanitizer's report needs the file and line of each frame, not the
  # types and locals: line tables alone take a fifth less memory and a tenth
  # less time to compile, so more compiles fit the same machine at once.
  target_compile_options(zarn_options INTERFACE $<$<CONFIG:Debug>:-g1>)
endif()

if(ZARN_SANITIZE)
  # The runtime options every sanitizer program of ours starts with (the file
  # says why).
  add_library(zarn_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
  target_link_libraries(zarn_sanitizer_defaults PRIVATE zarn_options)
endif()

function(zarn_target_defaults target)
  target_link_libraries(${target} PRIVATE zarn_options)
  get_target_property(type ${target} TYPE)
  if(ZARN_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE zarn_sanitizer_defaults)
  endif()
endfunction()

# Tests: one executable per folder of *_test.cpp files, each test registered with CTest.
function(zarn_add_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  zarn_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ZARN_SANITIZE)
    # Should LeakSanitizer's tracer crash at exit after every test has passed
    # (sanitizer_defaults.cpp avoids the one cause found), the run goes once
    # more, and counts by its tests if it crashes again (a leak or a failure
    # always fails).
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan_retry.sh")
  endif()
  # A skipped test shows as skipped in CTest, not as passed. Mesa's software
  # rasteriser draws on the test's own thread: its worker threads, alive until
  # exit, race the leak checker's stop of all threads, which then crashes.
  # A table row keeps the name its program prints (Suite.Test/row), not the
  # row's value beside it, so a CTest name is also a gtest filter that runs it.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ENVIRONMENT "LP_NUM_THREADS=0")
endfunction()
