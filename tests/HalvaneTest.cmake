# halvane_area_tests(AREA name LIBS ... [SOURCES ...] [TIMEOUT s])
# One test executable per area: every tst_*.cpp of the folder registers its
# classes (HALVANE_TEST) and the shared main runs them. An area split in parts
# names each part's sources (the folder's headers come with them). Tests run
# with the offscreen platform and know the program folder through
# HALVANE_DIST_DIR.
function(halvane_area_tests)
  cmake_parse_arguments(T "" "AREA;TIMEOUT" "LIBS;SOURCES;EXTRA_SOURCES" ${ARGN})
  if(T_SOURCES)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(sources ${T_SOURCES} ${headers})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT sources)
    return()
  endif()
  set(target tst_${T_AREA})
  add_executable(${target} ${sources} ${T_EXTRA_SOURCES})
  target_link_libraries(${target} PRIVATE halvane_settings halvane_test_support ${T_LIBS})
  add_test(NAME ${T_AREA} COMMAND ${target})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_AREA} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVANE_DIST_DIR=${HALVANE_DIST_DIR}")
endfunction()

# halvane_add_test(NAME name SOURCES ... LIBS ... [TIMEOUT s])
# A single test executable with its own main (QTEST_MAIN), for tools that are
# tested apart from the client's areas.
function(halvane_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE halvane_settings Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVANE_DIST_DIR=${HALVANE_DIST_DIR}")
endfunction()
