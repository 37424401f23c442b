# One source, several builds.
#
# sorvel_add_kernel(NAME <kernel> GATEWAY <files...> ROUTINES <files...>
#                   [DEFINITIONS <defs...>])
#
# The routine sources are compiled once per processor build, each time with
# that build's flags and namespace (and the DEFINITIONS given, which let
# sibling kernels build one routine source each its own way), into an object
# library of their own.  The
# gateway and the frame's host-facing code are compiled once, with baseline
# flags, into the plug-in <kernel>.mex.  Everything else about the kernel (its
# interface generation, version export, build manifest and build scheme) comes
# from the frame's table of kernel facts.

set(SORVEL_FACTS_TABLE ${CMAKE_SOURCE_DIR}/frame/kernels.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SORVEL_FACTS_TABLE})

set(SORVEL_FLAGS_sse2 "")
set(SORVEL_FLAGS_avx2 -mavx2 -mfma -mf16c -mbmi -mbmi2 -mlzcnt -mpopcnt)
# The AVX-512 build stays on 256-bit registers: vector loops by the preferred
# width, block copies and stores (structure and array copies) by the move
# and store limits.
set(SORVEL_FLAGS_avx512 ${SORVEL_FLAGS_avx2} -mavx512f -mavx512vl -mavx512bw
    -mavx512dq -mavx512cd -mprefer-vector-width=256 -mmove-max=256 -mstore-max=256)
set(SORVEL_DEFS_sse2 SORVEL_NS=sse2 SORVEL_FUSED=0 SORVEL_AVX512=0)
set(SORVEL_DEFS_avx2 SORVEL_NS=avx2 SORVEL_FUSED=1 SORVEL_AVX512=0)
set(SORVEL_DEFS_avx512 SORVEL_NS=avx512 SORVEL_FUSED=1 SORVEL_AVX512=1)

# sorvel_add_builds(<library> BUILDS <builds...> SOURCES <files...> [DEFINITIONS <defs...>])
# Compiles the sources once per build, each time with that build's flags and
# namespace, into one object library per build, and gathers them into the
# static library <library>.
function(sorvel_add_builds library)
  cmake_parse_arguments(B "" "" "BUILDS;SOURCES;DEFINITIONS" ${ARGN})
  set(objects)
  foreach(b IN LISTS B_BUILDS)
    set(t ${library}_${b})
    add_library(${t} OBJECT ${B_SOURCES})
    target_compile_options(${t} PRIVATE ${SORVEL_O3} ${SORVEL_FLAGS_${b}})
    target_compile_definitions(${t} PRIVATE ${SORVEL_DEFS_${b}} ${B_DEFINITIONS})
    target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${t} PRIVATE sorvel_frame_core OpenMP::OpenMP_CXX)
    list(APPEND objects $<TARGET_OBJECTS:${t}>)
  endforeach()
  add_library(${library} STATIC ${objects})
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC sorvel_frame_core OpenMP::OpenMP_CXX)
endfunction()

# sorvel_plugin_exports(<target> <symbols...>)
# Makes the module <target> a plug-in file <target>.mex that exports exactly
# these symbols and binds its own calls to its own code: several plug-ins
# carry the same frame code, and the host loads them all into one process.
function(sorvel_plugin_exports target)
  list(JOIN ARGN "; " export_list)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(WRITE ${map} "{\n  global: ${export_list};\n  local: *;\n};\n")
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".mex"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-Bsymbolic)
endfunction()

# Reads the row of <kernel> from the facts table into KF_* variables.
function(sorvel_kernel_facts kernel)
  file(STRINGS ${SORVEL_FACTS_TABLE} rows REGEX "^${kernel}\t")
  list(LENGTH rows n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "kernel ${kernel}: ${n} rows in ${SORVEL_FACTS_TABLE}")
  endif()
  string(REPLACE "\t" ";" cols "${rows}")
  set(names NAME SUBSYSTEM VERSION_RELEASE VERSION_GENERATION VERSION_RETURNS
            MANIFEST_API MANIFEST_RELEASE MANIFEST_UUID GENERATION BUILDS
            COUNTS LOOPS)
  foreach(name value IN ZIP_LISTS names cols)
    set(KF_${name} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

function(sorvel_add_kernel)
  cmake_parse_arguments(K "" "NAME" "GATEWAY;ROUTINES;DEFINITIONS" ${ARGN})
  sorvel_kernel_facts(${K_NAME})

  if(KF_BUILDS STREQUAL "4")
    set(builds sse2 avx2 avx512)
  elseif(KF_BUILDS STREQUAL "2")
    set(builds sse2 avx2)
  else()
    set(builds sse2)
  endif()

  set(host_defs SORVEL_KERNEL_NAME="${K_NAME}")
  if(KF_GENERATION STREQUAL "800")
    list(APPEND host_defs MX_HAS_INTERLEAVED_COMPLEX=1 SORVEL_GENERATION=800)
  else()
    list(APPEND host_defs SORVEL_GENERATION=730)
  endif()

  # Per-build routines, and one static library that holds every build so
  # that unit tests can call each build directly.
  sorvel_add_builds(${K_NAME}_routines BUILDS ${builds} SOURCES ${K_ROUTINES}
                    DEFINITIONS ${host_defs} ${K_DEFINITIONS})

  # Exports of the plug-in: exactly these names, nothing else.
  set(exports mexFunction MEXFUNCTION)
  set(version_defs)
  if(NOT KF_VERSION_RELEASE STREQUAL "none")
    list(APPEND exports MEXFILEREQUIREDAPIVERSION)
    list(APPEND version_defs SORVEL_VERSION_RELEASE=${KF_VERSION_RELEASE}
                             SORVEL_VERSION_GENERATION=${KF_VERSION_GENERATION})
    if(KF_VERSION_RETURNS STREQUAL "yes")
      list(APPEND version_defs SORVEL_VERSION_RETURNS=1)
    endif()
  endif()
  if(KF_GENERATION STREQUAL "800")
    list(APPEND exports __mx_has_interleaved_complex__)
  endif()

  set(extra_sources)
  if(NOT KF_MANIFEST_API STREQUAL "none")
    set(zip ${CMAKE_CURRENT_BINARY_DIR}/${K_NAME}_manifest.zip)
    set(asm ${CMAKE_CURRENT_BINARY_DIR}/${K_NAME}_manifest.S)
    add_custom_command(
      OUTPUT ${zip}
      COMMAND sorvel_manifest ${zip} ${KF_MANIFEST_UUID} ${KF_MANIFEST_API} ${KF_MANIFEST_RELEASE}
      DEPENDS sorvel_manifest ${SORVEL_FACTS_TABLE}
      COMMENT "Build manifest of ${K_NAME}")
    configure_file(${CMAKE_SOURCE_DIR}/frame/src/manifest_note.S.in ${asm} @ONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${zip})
    list(APPEND extra_sources ${asm})
  endif()

  add_library(${K_NAME} MODULE ${K_GATEWAY} ${SORVEL_FRAME_HOST_SOURCES} ${extra_sources})
  set_target_properties(${K_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${SORVEL_MEX_DIR})
  sorvel_plugin_exports(${K_NAME} ${exports})
  target_compile_definitions(${K_NAME} PRIVATE ${host_defs} ${version_defs})
  target_include_directories(${K_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${K_NAME} PRIVATE ${K_NAME}_routines sorvel_frame_core
                        sorvel_octave_headers OpenMP::OpenMP_CXX)
  set_property(GLOBAL APPEND PROPERTY SORVEL_KERNELS ${K_NAME})
endfunction()
