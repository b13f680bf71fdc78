# The sanitizer build compiles each target's sources in batches (unity build):
# the common headers are then read once a batch rather than once a file. A
# file that defines a file-local name (anonymous namespace, static, macro,
# using-declaration) a neighbour in its folder also defines is compiled on its
# own: scripts/unity-clashes.py finds them when configuring. It reads
# declarations, not the language: a clash it misses shows as a redefinition or
# an ambiguous call in the ci build, and its file is listed here. Only a new
# configure sees names added to files already there.
# Clashes the script misses, from the source root: RelicOutlines.h and
# Profile.h both define the relic count, so the files that include the first
# keep away from those that include the second.
set(GLIV_UNITY_ALONE
  game/menus/QuestObject.cpp
  game/menus/RelicOutlines.cpp
)

# Targets whose files share so many file-local names that they are built
# file by file.
set(GLIV_UNITY_OFF_TARGETS
  gliv_tools_art
  gliv_tools_media
)

if(CMAKE_UNITY_BUILD)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  file(GLOB tool_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tools/*)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-clashes.py ${PROJECT_SOURCE_DIR}
            ${GLIV_LIBRARY_FOLDERS} game tests/support ${tool_folders}
    OUTPUT_VARIABLE found_clashes
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" found_clashes "${found_clashes}")
  list(APPEND GLIV_UNITY_ALONE ${found_clashes})
  foreach(target IN LISTS GLIV_UNITY_OFF_TARGETS)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  foreach(file IN LISTS GLIV_UNITY_ALONE)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
      continue()
    endif()
    # The directory whose CMakeLists makes the target that builds the file.
    if(file MATCHES "^tests/")
      if(NOT TARGET gliv_test_support)
        continue()
      endif()
      set(dir tests)
    elseif(file MATCHES "^tools/")
      get_filename_component(dir ${file} DIRECTORY)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        set(dir tools)
      endif()
    else()
      get_filename_component(dir ${file} DIRECTORY)
    endif()
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endif()
