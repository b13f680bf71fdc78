# Run after a test program links (see TestSuites.cmake): asks the program for
cmake_minimum_required(VERSION 3.25)
# its tests and writes the ctest file that runs them a suite a process.
include(${PARAMS})

execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${WORKING_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# The listing names a suite on a line of its own, ending in a dot, and its
# tests under it, indented; either may carry a comment after "  #" (the
# parameter of a parameterised test).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^  +([^ ]+)$")
    set(test ${CMAKE_MATCH_1})
    if(NOT suite OR test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(full ${suite}.${test})
    # A parameterised suite is listed as <instantiation>/<suite>.
    string(REGEX REPLACE "^.*/" "" bare_suite "${suite}")
    if(full MATCHES "FullScreen")
      list(APPEND alone_${suite} ${full})
    elseif(full MATCHES "Clipboard")
      list(APPEND clipboard_${suite} ${full})
    elseif(bare_suite IN_LIST ALONE)
      list(APPEND single_${suite} ${full})
    else()
      list(APPEND plain_${suite} ${full})
    endif()
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
  endif()
endforeach()

function(quote out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

set(command)
foreach(word IN LISTS EMULATOR ITEMS ${PROGRAM})
  quote(q "${word}")
  string(APPEND command " ${q}")
endforeach()

# emit(<name> <filter> <tests in it> <more properties, as written>). A suite that skips
# some of its tests passes when the rest pass (its output names the skipped);
# a test run alone is marked skipped as a test program's would be.
set(content "# Written by ${CMAKE_CURRENT_LIST_FILE} from ${PROGRAM} --gtest_list_tests\n")
function(emit name filter count more)
  quote(qname "${name}")
  quote(qfilter "--gtest_filter=${filter}")
  # A bound for a hung suite, not a measure of a slow one.
  math(EXPR timeout "240 + 60 * ${count}")
  if(timeout GREATER 1200)
    set(timeout 1200)
  endif()
  string(APPEND content "add_test(${qname}${command} ${qfilter})\n")
  string(APPEND content "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
                        "TIMEOUT ${timeout} COST ${count} ${more})\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

set(skip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
foreach(suite IN LISTS suites)
  if(plain_${suite})
    list(LENGTH plain_${suite} count)
    list(JOIN plain_${suite} ":" filter)
    emit("${suite}.*" "${filter}" ${count} "")
  endif()
  foreach(full IN LISTS single_${suite})
    emit("${full}" "${full}" 1 "${skip}")
  endforeach()
  foreach(full IN LISTS alone_${suite})
    emit("${full}" "${full}" 1 "RUN_SERIAL TRUE ${skip}")
  endforeach()
  foreach(full IN LISTS clipboard_${suite})
    emit("${full}" "${full}" 1 "RESOURCE_LOCK display_clipboard ${skip}")
  endforeach()
endforeach()
file(WRITE ${OUT} "${content}")
