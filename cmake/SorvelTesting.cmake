# Test helpers; ctest is the one runner.
find_package(GTest REQUIRED)

set(SORVEL_OCTAVE_RUNNER ${CMAKE_SOURCE_DIR}/tests/octave/sorvel_run_test.m)
set(SORVEL_OCTAVE_LIB ${CMAKE_SOURCE_DIR}/tests/octave/lib)

# sorvel_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
function(sorvel_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(${name} PRIVATE ${SORVEL_O2})
  add_test(NAME ${name} COMMAND ${name})
  if(SORVEL_SANITIZE_ADDRESS)
    # Before any options of the caller's, which win.
    set_property(TEST ${name} PROPERTY ENVIRONMENT_MODIFICATION
                 ASAN_OPTIONS=string_prepend:${SORVEL_ASAN_OPTIONS}:)
  endif()
endfunction()

# sorvel_add_octave_test(<name> <file.m> [PATHS <dirs...>] [ENVIRONMENT <VAR=value...>]
#                        [ADDRESS_SPACE_KB <kb>] [TIMEOUT <seconds>])
# Runs the %!test blocks of <file.m> with the plug-ins of build/mex, and of
# any further directories given, on the path; with the variables given set,
# and with ADDRESS_SPACE_KB under that limit of the address space
# (ulimit -v).  In a build with SORVEL_SANITIZE, octave-cli starts with the
# sanitizers' runtime loaded; under AddressSanitizer the tests with an
# address-space limit are not run (see below).
function(sorvel_add_octave_test name file)
  cmake_parse_arguments(T "" "ADDRESS_SPACE_KB;TIMEOUT" "PATHS;ENVIRONMENT" ${ARGN})
  get_filename_component(path ${file} ABSOLUTE)
  list(JOIN T_PATHS ":" extra)
  set(command ${SORVEL_SANITIZE_LAUNCHER} ${OCTAVE_CLI} --no-gui --norc --quiet --no-history
              ${SORVEL_OCTAVE_RUNNER} ${SORVEL_MEX_DIR} ${SORVEL_OCTAVE_LIB} ${path} ${extra})
  if(T_ADDRESS_SPACE_KB)
    set(command sh -c "ulimit -v ${T_ADDRESS_SPACE_KB} && exec \"$@\"" sh ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  if(T_ADDRESS_SPACE_KB AND SORVEL_SANITIZE_ADDRESS)
    # AddressSanitizer reserves terabytes of shadow memory at its start,
    # which no address-space limit of a few GB leaves room for.
    set_tests_properties(${name} PROPERTIES DISABLED ON)
  endif()
  set(environment OMP_NUM_THREADS=4 ${T_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
