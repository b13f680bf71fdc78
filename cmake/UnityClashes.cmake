# The sanitizer build compiles each target's sources in batches (unity build):
# the common headers are then read, and the templates they instantiate made,
# once a batch rather than once a file. Files that define the same file-local
# name (anonymous namespace, static, macro, using-declaration) go to different
# batches: scripts/unity-clashes.py sorts each folder's files into batches
# that hold no clash when configuring, and a file defining a name its
# folder's headers declare is compiled on its own. Setting each clashing file
# apart instead left a third of the game's files compiled alone, each paying
# for every header it reads. The script reads declarations, not the
# language: a clash it misses shows as a redefinition or an ambiguous call in
# the ci build, and its file is listed here. Only a new configure sees names
# added to files already there.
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
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-clashes.py --batch-size ${batch_size}
            ${PROJECT_SOURCE_DIR} ${GLIV_LIBRARY_FOLDERS} game tests/support ${tool_folders}
            ${test_folders}
    OUTPUT_VARIABLE batches
    COMMAND_ERROR_IS_FATAL ANY)
  # A change to how the script reads clashes sorts the batches again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scripts/unity-clashes.py)
  string(REPLACE "\n" ";" batches "${batches}")
  set(batched_dirs)
  foreach(line IN LISTS batches GLIV_UNITY_ALONE)
    if(NOT line)
      continue()
    endif()
    string(REPLACE " " ";" line "${line}")
    list(GET line 0 file)
    list(LENGTH line fields)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
      continue()
    endif()
    # The directory whose CMakeLists makes the target that builds the file:
    # the nearest above it that has one.
    if(file MATCHES "^tests/")
      if(NOT TARGET gliv_test_support)
        continue()
      endif()
      set(dir tests)
    else()
      get_filename_component(dir ${file} DIRECTORY)
      while(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        get_filename_component(dir ${dir} DIRECTORY)
      endwhile()
    endif()
    list(APPEND batched_dirs ${dir})
    if(fields EQUAL 2 AND NOT file IN_LIST GLIV_UNITY_ALONE)
      list(GET line 1 batch)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                                  PROPERTIES UNITY_GROUP ${batch})
    else()
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # The targets of those folders take the script's batches; a file it did
  # not sort, a generated one among them, is compiled on its own.
  list(REMOVE_DUPLICATES batched_dirs)
  foreach(dir IN LISTS batched_dirs)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
      endif()
    endforeach()
  endforeach()
endif()
