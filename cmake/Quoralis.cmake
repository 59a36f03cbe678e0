# With Ninja, moc runs again only when a file it already knows changes, so a file added to a folder
# later would never be moc'ed. When the folder's file list changes, the autogen timestamp is dropped.
function(quoralis_autogen_on_new_files name)
  string(SHA1 digest "${ARGN}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_files.sha1)
  set(old "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
  endif()
  if(NOT old STREQUAL digest)
    file(WRITE ${stamp} ${digest})
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# quoralis_library(NAME [NO_WIDGETS] [DEPS targets...])
# A static library from every .cpp/.h in the calling folder; a folder without sources yet
# gives an interface library so that dependants link already. NO_WIDGETS: the library sees Qt Core
# and what its DEPS give, no Widgets; its precompiled header is the Core one. The header used is
# kept in the target's QUORALIS_PCH property.
function(quoralis_library name)
  cmake_parse_arguments(Q "NO_WIDGETS" "" "DEPS" ${ARGN})
  set(pch quoralis_pch_widgets)
  if(Q_NO_WIDGETS)
    set(pch quoralis_pch_core)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${pch} ${Q_DEPS})
    target_precompile_headers(${name} REUSE_FROM ${pch})
    set_target_properties(${name} PROPERTIES QUORALIS_PCH ${pch})
    quoralis_autogen_on_new_files(${name} ${sources} ${headers})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${pch} ${Q_DEPS})
  endif()
endfunction()

# quoralis_test_support(NAME SOURCES files... [LIBS targets...])
# Fixtures of the calling folder as a library that other test folders link; call it before
# quoralis_test, whose program then links the library instead of compiling the files again.
function(quoralis_test_support name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM Q_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} STATIC ${Q_SOURCES})
  target_link_libraries(${name} PUBLIC test_support ${Q_LIBS})
  target_precompile_headers(${name} REUSE_FROM quoralis_pch_tests)
  set_property(DIRECTORY APPEND PROPERTY QUORALIS_TEST_SUPPORT_SOURCES ${Q_SOURCES})
  set_property(DIRECTORY APPEND PROPERTY QUORALIS_TEST_SUPPORT_LIBS ${name})
endfunction()

# quoralis_test(NAME [LIBS targets...] [TIMEOUT seconds])
# One GoogleTest executable from the .cpp files of the calling folder, each test a ctest entry.
function(quoralis_test name)
  cmake_parse_arguments(Q "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 120)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_property(support_sources DIRECTORY PROPERTY QUORALIS_TEST_SUPPORT_SOURCES)
  get_property(support_libs DIRECTORY PROPERTY QUORALIS_TEST_SUPPORT_LIBS)
  if(support_sources)
    list(REMOVE_ITEM sources ${support_sources})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  quoralis_autogen_on_new_files(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${support_libs} ${Q_LIBS})
  target_precompile_headers(${name} REUSE_FROM quoralis_pch_tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    # One variable only: the discovery splits a list. The test main selects the offscreen platform.
    PROPERTIES TIMEOUT ${Q_TIMEOUT} ENVIRONMENT "QUORALIS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
