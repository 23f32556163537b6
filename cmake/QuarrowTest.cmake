# quarrow_add_test(<name> [SANITIZE] [THREADS] SOURCES <files...> LIBS <targets...>)
# Builds a Qt Test executable and registers it with CTest. GUI tests run on the
# offscreen platform with HOME and the XDG folders pointed at a throw-away
# folder, so no test touches the user's files. SANITIZE tests also run in the
# AddressSanitizer build of scripts/test.sh (target sanitize_tests, label "sanitize");
# THREADS tests also in its ThreadSanitizer build (target thread_tests, label "threads").
function(quarrow_add_test name)
  cmake_parse_arguments(ARG "SANITIZE;THREADS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/testhome.cpp)
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  add_test(NAME ${name} COMMAND ${name})
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  # A run that skipped for want of fixtures (tests/common/fixtures.h) counts as skipped, not
  # passed; only when nothing failed, or a failure would hide behind the skip. Skips for other
  # reasons (POSIX only, root) leave the run passed.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    SKIP_REGULAR_EXPRESSION "SKIP   : [^\n]*QUARROW_FIXTURES [^\n]* holds no .*Totals: [0-9]+ passed, 0 failed"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUARROW_TEST_HOME=${home};QUARROW_FIXTURES=${QUARROW_FIXTURES_DIR};QUARROW_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY LABELS sanitize)
    add_dependencies(sanitize_tests ${name})
  endif()
  if(ARG_THREADS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threads)
    add_dependencies(thread_tests ${name})
  endif()
endfunction()

add_custom_target(sanitize_tests)
add_custom_target(thread_tests)
