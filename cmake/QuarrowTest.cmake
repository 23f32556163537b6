# quarrow_add_test(<name> [SANITIZE] [THREADS] SOURCES <files...> LIBS <targets...>)
# Builds a Qt Test executable and registers it with CTest. GUI tests run on the
# offscreen platform with HOME and the XDG folders pointed at a throw-away
# folder, so no test touches the user's files. SANITIZE tests also run in the
# AddressSanitizer build of scripts/test.sh (target sanitize_tests, label "sanitize");
# THREADS tests also in its ThreadSanitizer build (target thread_tests, label "threads").
# Tests that link a library with windows are labelled "gui": scripts/test.sh runs them again,
# repeated and as many at once as the machine has cores, where timing faults show.

# The test's offscreen platform, HOME (tests/common/testhome.cpp) and fixtures.
function(quarrow_set_test_environment name)
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QUARROW_TEST_HOME=${home};QUARROW_FIXTURES=${QUARROW_FIXTURES_DIR};QUARROW_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

function(quarrow_add_test name)
  cmake_parse_arguments(ARG "SANITIZE;THREADS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/testhome.cpp)
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  add_test(NAME ${name} COMMAND ${name})
  quarrow_set_test_environment(${name})
  # A run that skipped for want of fixtures (tests/common/fixtures.h) counts as skipped, not
  # passed; only when nothing failed, or a failure would hide behind the skip. Skips for other
  # reasons (POSIX only, root) leave the run passed.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    SKIP_REGULAR_EXPRESSION "SKIP   : [^\n]*QUARROW_FIXTURES [^\n]* holds no .*Totals: [0-9]+ passed, 0 failed")
  set(window_libraries quarrow_app quarrow_dialogs quarrow_filelist quarrow_filters_ui
    quarrow_lang quarrow_results_ui quarrow_thumbnails quarrow_widgets)
  foreach(library IN LISTS ARG_LIBS)
    if(library IN_LIST window_libraries)
      set_property(TEST ${name} APPEND PROPERTY LABELS gui)
      break()
    endif()
  endforeach()
  if(ARG_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY LABELS sanitize)
    add_dependencies(sanitize_tests ${name})
  endif()
  if(ARG_THREADS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threads)
    add_dependencies(thread_tests ${name})
  endif()
endfunction()

# quarrow_add_locale_run(<test> <locale>): runs the test program <test> once more under
# <locale> (tests/common/inlocale.sh makes it), as test <test>_<locale> labelled "locale";
# skipped where the locale cannot be made.
function(quarrow_add_locale_run test locale)
  set(name ${test}_${locale})
  add_test(NAME ${name}
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/common/inlocale.sh ${locale} $<TARGET_FILE:${test}>)
  quarrow_set_test_environment(${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS locale)
endfunction()

add_custom_target(sanitize_tests)
add_custom_target(thread_tests)
