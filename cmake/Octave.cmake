# The host: Octave's MEX interface, located through mkoctfile.
find_program(MKOCTFILE mkoctfile REQUIRED)
find_program(OCTAVE_CLI octave-cli REQUIRED)

execute_process(COMMAND ${MKOCTFILE} -p INCFLAGS
                OUTPUT_VARIABLE _oct_inc OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_oct_inc UNIX_COMMAND "${_oct_inc}")
set(OCTAVE_INCLUDE_DIRS)
foreach(flag IN LISTS _oct_inc)
  string(REGEX REPLACE "^-I" "" dir "${flag}")
  list(APPEND OCTAVE_INCLUDE_DIRS ${dir})
endforeach()

add_library(sorvel_octave_headers INTERFACE)
target_include_directories(sorvel_octave_headers SYSTEM INTERFACE ${OCTAVE_INCLUDE_DIRS})
