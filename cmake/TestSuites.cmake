# gliv_add_test_suites(<target> [ALONE <suite>...]): after each link of the
# GoogleTest program <target>, lists its tests and hands ctest one test per
# test suite, which runs the suite's tests in one process of the program. A sanitizer build
# spends seconds of CPU starting each process (loading and relocating the
# program, the OpenGL driver, the leak check at exit), more than most tests
# themselves; a process per suite pays it once a suite. Tests whose names
# hold "FullScreen" still run alone, each in its own process, and those
# holding "Clipboard" take turns on the display's one clipboard. The suites
# named after ALONE run a process a test.
set(GLIV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(gliv_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(params ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_params.cmake)
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  file(GENERATE OUTPUT ${params} CONTENT
    "set(PROGRAM [==[$<TARGET_FILE:${target}>]==])\nset(EMULATOR [==[${emulator}]==])\nset(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\nset(OUT [==[${list_file}]==])\nset(ALONE [==[${ARG_ALONE}]==])\n")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PARAMS=${params} -P ${GLIV_TEST_SUITES_SCRIPT}
    VERBATIM)
  # Until the program is built there is no list: ctest shows one test that
  # fails, named for the program not built.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${list_file}]==])\n  include([==[${list_file}]==])\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
