# The sanitizer build compiles each target's sources in batches (unity build):
# the common headers are then read, and the templates they instantiate made,
# once a batch rather than once a file. scripts/unity-clashes.py reads which
# files define the same file-local name (anonymous namespace, static, macro,
# using-declaration) when configuring. In the libraries and tools such a file
# is compiled on its own; the test programs, whose fixtures and helpers share
# names far more often, have their files sorted into batches that hold no
# clash. A file defining a name its folder's headers declare is compiled on
# its own. The script reads declarations, not the language: a clash it misses
# shows as a redefinition or an ambiguous call in the ci build, and its file
# is listed here. Only a new configure sees names added to files already there.
# Clashes the script misses, from the source root: RelicOutlines.h and
# Profile.h both define the relic count, so the files that include the first
# keep away from those that include the second (the quest map tests that
# include the first too). The resource table test takes a whole fixture table
# in by a using-directive, whose lookups then meet the game's own. The platform tests that bring
# the test driver application in by a using-declaration make it ambiguous with
# the platform's own DriverApp in any batch whose later files name that one.
set(GLIV_UNITY_ALONE
  game/menus/QuestObject.cpp
  game/menus/RelicOutlines.cpp
  tests/game/menus/QuestMapDataTest.cpp
  tests/game/menus/RelicOutlinesTest.cpp
  tests/game/resources/ResourceTableTest.cpp
  tests/platform/macos/DriverInputTest.cpp
  tests/platform/macos/ScreenOverlayTest.cpp
  tests/platform/macos/ScreenPresentationTest.cpp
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
  set(test_folders)
  foreach(folder IN LISTS GLIV_LIBRARY_FOLDERS)
    string(REPLACE "/" "_" name ${folder})
    if(TARGET test_${name})
      list(APPEND test_folders tests/${folder})
    endif()
  endforeach()
  set(batch_size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(NOT batch_size)
    set(batch_size 8)
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-clashes.py --alone
            ${PROJECT_SOURCE_DIR} ${GLIV_LIBRARY_FOLDERS} game tests/support ${tool_folders}
    OUTPUT_VARIABLE found_clashes
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-clashes.py --batch-size ${batch_size}
            ${PROJECT_SOURCE_DIR} ${test_folders}
    OUTPUT_VARIABLE batches
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" found_clashes "${found_clashes}")
  string(REPLACE "\n" ";" batches "${batches}")
  foreach(target IN LISTS GLIV_UNITY_OFF_TARGETS)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  foreach(line IN LISTS batches found_clashes GLIV_UNITY_ALONE)
    if(NOT line)
      continue()
    endif()
    string(REPLACE " " ";" line "${line}")
    list(GET line 0 file)
    list(LENGTH line fields)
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
    if(fields EQUAL 2)
      list(GET line 1 batch)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                                  PROPERTIES UNITY_GROUP ${batch})
    else()
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # The test programs take the script's batches; a file it left out is
  # compiled on its own.
  foreach(folder IN LISTS test_folders)
    string(REGEX REPLACE "^tests/" "" folder ${folder})
    string(REPLACE "/" "_" name ${folder})
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD_MODE GROUP)
  endforeach()
endif()
