# Checking builds: -DSORVEL_SANITIZE=undefined (or address, or
# address,undefined) compiles and links everything this build makes with those
# sanitizers, stopping at the first fault.  Best with CMAKE_BUILD_TYPE=Debug,
# which optimises nothing.  The Windows tools (mingw-w64) and the fuzzer (a
# clang build of its own, with its own sanitizers) keep their flags.
#
# octave-cli is not built with the sanitizers, so the plug-in tests load the
# runtime into it first (SORVEL_SANITIZE_LAUNCHER, used by
# sorvel_add_octave_test); AddressSanitizer must come before every other
# library, and the leaks of Octave itself are not reported.
#
# SORVEL_ASAN_OPTIONS, for the launcher and every test program: memory the
# process cannot have is answered with a null pointer, as the C library's
# allocator answers it, instead of ending the process, so that a call short
# of memory is refused with out_of_memory under AddressSanitizer too (its
# throwing operator new still ends the process).  The quarantine keeps its
# default size: the room check gives back what it holds only when the
# process is short of room (frame/src/memory.cpp).
set(SORVEL_SANITIZE "" CACHE STRING
    "Sanitizers for every compile and link, comma-separated (address, undefined)")
set(SORVEL_SANITIZE_LAUNCHER)
set(SORVEL_SANITIZE_ADDRESS OFF)
set(SORVEL_ASAN_OPTIONS allocator_may_return_null=1)
if(SORVEL_SANITIZE)
  string(REPLACE "," ";" sanitizers "${SORVEL_SANITIZE}")
  foreach(s IN LISTS sanitizers)
    if(NOT s MATCHES "^(address|undefined)$")
      message(FATAL_ERROR "SORVEL_SANITIZE: '${s}' is not one of address, undefined")
    endif()
  endforeach()
  add_compile_options(-fsanitize=${SORVEL_SANITIZE} -fno-sanitize-recover=${SORVEL_SANITIZE}
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SORVEL_SANITIZE})

  # The runtime libraries a plug-in needs, in the order they must be loaded.
  set(runtimes)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if("address" IN_LIST sanitizers)
      set(runtimes libclang_rt.asan-x86_64.so)
    else()
      set(runtimes libclang_rt.ubsan_standalone-x86_64.so)
    endif()
  else()
    if("address" IN_LIST sanitizers)
      list(APPEND runtimes libasan.so)
    endif()
    if("undefined" IN_LIST sanitizers)
      list(APPEND runtimes libubsan.so)
    endif()
  endif()
  set(preload)
  foreach(r IN LISTS runtimes)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${r}
                    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
      message(FATAL_ERROR "SORVEL_SANITIZE: the compiler names no runtime ${r}")
    endif()
    list(APPEND preload ${file})
  endforeach()
  list(JOIN preload ":" preload)
  set(SORVEL_SANITIZE_LAUNCHER env LD_PRELOAD=${preload})
  if("address" IN_LIST sanitizers)
    set(SORVEL_SANITIZE_ADDRESS ON)
    list(APPEND SORVEL_SANITIZE_LAUNCHER ASAN_OPTIONS=${SORVEL_ASAN_OPTIONS}:detect_leaks=0)
  endif()
endif()
