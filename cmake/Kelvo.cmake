# The two shapes every folder's build takes.

# A subsystem library from every .cpp file of the calling folder, except those named
# after EXCLUDE, linking the libraries after LINK.
function(kelvo_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# A test executable over the test main (which resets the modules of the layers it links
# before every test, tests/support/resets.h), from SOURCES (by default every *_test.cpp of the
# calling folder), linking LINK, with the folder macros KELVO_DATA_DIR, KELVO_SOURCE_DIR
# and KELVO_BINARY_DIR; its tests are registered with CTest (with PROPERTIES, if given).
function(kelvo_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;PROPERTIES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} kelvo_test_main GTest::gtest GTest::gmock)
  # The resets of the layers the executable links, directly or through other libraries.
  set(linked)
  foreach(library ${ARG_LINK})
    _kelvo_linked_libraries(linked ${library})
  endforeach()
  foreach(layer ${KELVO_LAYERS})
    if(kelvo_${layer} IN_LIST linked AND EXISTS ${CMAKE_SOURCE_DIR}/tests/support/resets/${layer}.cpp)
      target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/resets/${layer}.cpp)
    endif()
  endforeach()
  target_compile_definitions(${name} PRIVATE KELVO_DATA_DIR="${KELVO_DATA_DIR}"
                             KELVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KELVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A parameterised test is named by its suite's name generator alone, never by the bytes
  # of its parameter (NO_PRETTY_VALUES), so that its name is the same in every run.
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# Adds library and every library it links (transitively) to the list named out.
function(_kelvo_linked_libraries out library)
  set(seen ${${out}})
  if(NOT TARGET ${library} OR library IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${library})
  get_target_property(links ${library} LINK_LIBRARIES)
  if(links)
    foreach(link ${links})
      _kelvo_linked_libraries(seen ${link})
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
