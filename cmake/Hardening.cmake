# The hardening of Debian's own packages for the optimised native builds (the release that
# ./play builds, the tree the package is made from): the compile and link flags that
# dpkg-buildflags gives with every hardening feature on (fortified functions, the stack
# protector, read-only relocations bound at start). Its optimisation level and debug
# information stay the build type's. Builds with the sanitizers, the fuzz build and the
# browser build take none of them; flags given in CXXFLAGS or LDFLAGS are kept as given.
if(KELVO_SANITIZE OR KELVO_FUZZ OR EMSCRIPTEN OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()
find_program(KELVO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KELVO_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (package dpkg-dev): the build is not hardened")
  return()
endif()
set(kelvo_hardening_compile)
set(kelvo_hardening_link)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KELVO_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # -O2 and -g belong to the build type; the file-prefix map names the folder the sources
  # happen to lie in, which the build does not need.
  list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g[0-9]?|-ffile-prefix-map=.*)$")
  if(kind STREQUAL "LDFLAGS")
    list(APPEND kelvo_hardening_link ${flags})
  else()
    list(APPEND kelvo_hardening_compile ${flags})
  endif()
endforeach()
list(REMOVE_DUPLICATES kelvo_hardening_compile)
add_compile_options(${kelvo_hardening_compile})
add_link_options(${kelvo_hardening_link})
message(STATUS "Hardened with the flags of dpkg-buildflags: ${kelvo_hardening_compile} ${kelvo_hardening_link}")
